// zumpley-trace, run in-process with its real options, files and engine.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "trace.h"

namespace {

// Runs run_trace inside the test process with string streams in place of the console, and checks
// the exit code, the printed lines and the error text. The trace helper builds the argument array
// and returns a TraceRun, whose output lines and fields then take apart into ticks and numbers.
// Where a run must follow known draws, write_values puts them into a file in the working directory
// for --random. Each test uses file names of its own, so none depends on another's file.
struct TraceRun {
    int code;
    std::string out;
    std::string err;
};

TraceRun trace(std::vector<std::string> args) {
    args.insert(args.begin(), "zumpley-trace");
    // Filled after the program name is inserted, because the pointers refer to the strings inside
    // args, and an insert may move those.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    const int code = run_trace(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::vector<int64_t> fields(const std::string& line) {
    std::vector<int64_t> result;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) result.push_back(std::stoll(field));
    return result;
}

// Writes `values` one a line into a file of the test's own.
std::string write_values(const std::string& name, const std::vector<int32_t>& values,
                         const std::string& extra = "") {
    // Truncating discards what an earlier run left behind. The stream closes when the function
    // returns, so the file is complete before a trace opens it.
    std::ofstream file(name, std::ios::trunc);
    for (int32_t v : values) file << v << '\n';
    file << extra;
    return name;
}

// Written to a file, these values let --random repeat the run that --seed makes from the same
// seed.
std::vector<int32_t> generator_values(uint32_t seed, size_t count) {
    Random15Generator g = {seed};
    std::vector<int32_t> values;
    for (size_t i = 0; i < count; ++i) values.push_back(random15_next(g));
    return values;
}

TEST(Trace, HeaderAndOneLinePerTick) {
    const TraceRun run =
        trace({"--screen", "1024x768", "--margins", "0,0,0,0", "--seed", "3", "--ticks", "50"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> out = lines(run.out);
    // The header, the start state as tick 0, and ticks 1 to 50 make 52 lines, so tick n is at
    // index n + 1.
    ASSERT_EQ(out.size(), 52u);
    EXPECT_EQ(out[0], "tick,x,y,cell,mirrored,action,frame,facing");
    const std::vector<int64_t> first = fields(out[1]);
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[3], 0);  // cell 0 of action 1, frame 0
    EXPECT_EQ(first[5], 1);
    EXPECT_EQ(first[6], 0);
    for (size_t i = 1; i < out.size(); ++i) {
        const std::vector<int64_t> f = fields(out[i]);
        ASSERT_EQ(f.size(), 8u);
        EXPECT_EQ(f[0], static_cast<int64_t>(i - 1));
        EXPECT_GE(f[1], 0);
        // 1024 less the cell width of 60 is the largest x.
        EXPECT_LE(f[1], 964);
        EXPECT_GE(f[5], 1);
        EXPECT_LE(f[5], 39);
    }
}

TEST(Trace, SeedAndReplayGiveTheSameRun) {
    const TraceRun seeded = trace({"--screen", "1920x1080", "--seed", "42", "--ticks", "2000"});
    ASSERT_EQ(seeded.code, 0) << seeded.err;
    const TraceRun again = trace({"--screen", "1920x1080", "--seed", "42", "--ticks", "2000"});
    EXPECT_EQ(again.out, seeded.out);
    // The run must not use up the file, or it would end with code 2; 5000 values are enough for
    // these 2000 ticks.
    const std::string file = write_values("trace_test_replay.txt", generator_values(42, 5000));
    const TraceRun replayed = trace({"--screen", "1920x1080", "--random", file, "--ticks", "2000"});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.out, seeded.out);
    // The file takes the place of the seeded generator when both are given.
    const TraceRun both =
        trace({"--screen", "1920x1080", "--seed", "7", "--random", file, "--ticks", "2000"});
    EXPECT_EQ(both.out, seeded.out);
    const TraceRun other = trace({"--screen", "1920x1080", "--seed", "43", "--ticks", "2000"});
    EXPECT_NE(other.out, seeded.out);
}

TEST(Trace, ReplayStartsWhereTheFileSays) {
    // x = 0 + 100 % 964, y = 0 + 200 % 668. Blank lines, as editors leave them
    // at the end of a file, hold no value; blanks around a value are allowed.
    const std::string file = write_values("trace_test_start.txt", {100, 200}, "\r\n \t\n");
    // One tick stays within the eight frames of action 1, so no third value is needed.
    const TraceRun ok = trace({"--screen", "1024x768", "--random", file, "--ticks", "1"});
    ASSERT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(lines(ok.out)[1], "0,100,200,0,0,1,0,0");
    EXPECT_EQ(lines(ok.out)[2], "1,100,200,1,0,1,1,0");
}

TEST(Trace, RunningOutOfValuesIsAnError) {
    const std::string file = write_values("trace_test_short.txt", {5, 6, 7});
    const TraceRun run = trace({"--screen", "1024x768", "--random", file, "--ticks", "100"});
    EXPECT_EQ(run.code, 2);
    // Two values place the character; the third chooses action 1 again when
    // its eight frames end at tick 8; the next choice, at tick 16, finds none.
    EXPECT_NE(run.err.find("ran out after 3 values, at tick 16"), std::string::npos) << run.err;
    // The ticks before are printed; the one that ran out is not.
    EXPECT_EQ(lines(run.out).size(), 1u + 16u);
    // The single value goes to x, and y finds none. The start state is then incomplete, so nothing
    // is printed, not even the header.
    const std::string one = write_values("trace_test_one.txt", {5});
    const TraceRun early = trace({"--screen", "1024x768", "--random", one, "--ticks", "100"});
    EXPECT_EQ(early.code, 2);
    EXPECT_NE(early.err.find("ran out after 1 values, at tick 0"), std::string::npos) << early.err;
    EXPECT_EQ(early.out, "");
}

// The carry runs from tick 2 at (30, 50) to tick 5 at (130, 40). The character moves by the
// difference, +100 and -10, from (100, 200) to (200, 190). It is there from tick 2 on and stays
// after the carry ends.
TEST(Trace, CarryMovesAndHoldsTheCharacter) {
    const std::string file = write_values("trace_test_carry.txt", {100, 200});
    const TraceRun run =
        trace({"--screen", "1024x768", "--random", file, "--ticks", "7", "--carry", "2,30,50,5,130,40"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 9u);
    // Action 1 drags as itself: its frames go on while it is carried.
    EXPECT_EQ(out[2], "1,100,200,1,0,1,1,0");
    EXPECT_EQ(out[3], "2,200,190,0,0,1,2,0");
    EXPECT_EQ(out[4], "3,200,190,2,0,1,3,0");
    EXPECT_EQ(out[5], "4,200,190,0,0,1,4,0");
    EXPECT_EQ(out[6], "5,200,190,1,0,1,5,0");
    EXPECT_EQ(out[7], "6,200,190,0,0,1,6,0");
}

TEST(Trace, CarryIsClampedAndCanRepeat) {
    const TraceRun run = trace({"--screen", "1024x768", "--margins", "10,20,30,40", "--seed", "9", "--ticks",
                                "12", "--carry", "2,0,0,4,-5000,-5000", "--carry", "4,0,0,6,5000,5000"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> out = lines(run.out);
    EXPECT_EQ(fields(out[3])[1], 10);
    EXPECT_EQ(fields(out[3])[2], 20);
    // The margins are left, top, right, bottom: 1024 - 60 - 30 = 934 is the right limit and 768 -
    // 100 - 40 = 628 the bottom one.
    EXPECT_EQ(fields(out[5])[1], 1024 - 60 - 30);
    EXPECT_EQ(fields(out[5])[2], 768 - 100 - 40);
}

TEST(Trace, StageWithoutRoomStillRuns) {
    // A screen exactly one cell in size: the character can only stand still.
    const TraceRun run = trace({"--screen", "60x100", "--seed", "1", "--ticks", "200"});
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 202u);
    for (size_t i = 1; i < out.size(); ++i) {
        EXPECT_EQ(fields(out[i])[1], 0);
        EXPECT_EQ(fields(out[i])[2], 0);
    }
}

// The arguments come without the program name, which trace adds; says is a part of the expected
// error text, not all of it.
struct UsageCase {
    std::vector<std::string> args;
    const char* says;
};

TEST(Trace, UsageErrors) {
    // Among the carry cases, one ends on the tick it starts, one starts at tick 0 and one has a
    // coordinate out of range. In the last, the second carry starts at tick 6 while the first runs
    // until 9.
    const UsageCase cases[] = {
        {{}, "--screen is required"},
        {{"--screen", "1024"}, "--screen wants"},
        {{"--screen", "1024x0"}, "--screen wants"},
        {{"--screen", "1024x768x2"}, "--screen wants"},
        {{"--screen", "1024x768", "--margins", "1,2,3"}, "--margins wants"},
        {{"--screen", "1024x768", "--margins", "1,2,3,-4"}, "--margins wants"},
        {{"--screen", "1024x768", "--seed", "x"}, "--seed wants"},
        {{"--screen", "1024x768", "--ticks", "-1"}, "--ticks wants"},
        {{"--screen", "1024x768", "--ticks"}, "missing value after --ticks"},
        {{"--screen", "1024x768", "--carry", "3,0,0,3,0,0"}, "--carry wants"},
        {{"--screen", "1024x768", "--carry", "0,0,0,3,0,0"}, "--carry wants"},
        {{"--screen", "1024x768", "--carry", "1,40000,0,3,0,0"}, "--carry wants"},
        {{"--screen", "1024x768", "--carry", "5,0,0,9,0,0", "--carry", "6,0,0,10,0,0"},
         "each --carry must start"},
        {{"--screen", "1024x768", "--random", "no such file"}, "cannot open"},
        {{"--screen", "1024x768", "--frobnicate", "1"}, "unknown option --frobnicate"},
    };
    for (const UsageCase& c : cases) {
        const TraceRun run = trace(c.args);
        EXPECT_EQ(run.code, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Bad arguments are reported before the header is printed, so standard output stays empty.
        EXPECT_EQ(run.out, "");
    }
    const TraceRun help = trace({"--help"});
    EXPECT_EQ(help.code, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // text begins.
    EXPECT_EQ(help.out.rfind("usage: zumpley-trace --screen", 0), 0u) << help.out;
    const std::string bad = write_values("trace_test_bad.txt", {1, 2}, "  32768\n");
    const TraceRun run = trace({"--screen", "1024x768", "--random", bad});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("line 3: expected one integer from 0 to 32767, found \"32768\""),
              std::string::npos)
        << run.err;
}

}  // namespace
