// Our reader of resource scripts: enough of the format for zumpley.rc.
// Statements: "id BITMAP|CURSOR|ICON "file"", "id MENU" with POPUP and
// MENUITEM entries, "id DIALOG|DIALOGEX x, y, w, h" with STYLE, EXSTYLE,
// CAPTION, FONT, CLASS, MENU and the usual control statements. Preprocessor
// lines are skipped except #define (and the #defines of a quoted #include);
// other resource kinds are stepped over. Style names have Win32's values.
#include "resources/rc_script.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <strings.h>

using namespace platform::resources;

namespace {

// End marks both the end of the script and the state fail() leaves behind, so loops that watch for
// it stop in either case.
enum class Tok {
    End,
    Number,
    Name,
    Text,
    Punct
};

// For a number, text holds its digits as written, which only the error message uses. A default
// Token is End with empty text.
struct Token {
    Tok kind = Tok::End;
    std::string text;  // name, unescaped text, or the punctuation character
    long long number = 0;
};

// name_value() searches this table after the script's own #defines, with an exact, case-sensitive
// comparison.
struct NamedValue {
    const char* name;
    long long value;
};

// Names a script may use, with Win32's values.
// clang-format off
const NamedValue known_names[] = {
    {"WS_OVERLAPPED", 0}, {"WS_POPUP", 0x80000000LL}, {"WS_CHILD", 0x40000000}, {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000}, {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000}, {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000}, {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000}, {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000}, {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_MAXIMIZEBOX", 0x00010000}, {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000LL},
    {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_ACCEPTFILES", 0x10}, {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_TOOLWINDOW", 0x80},
    {"WS_EX_WINDOWEDGE", 0x100}, {"WS_EX_CLIENTEDGE", 0x200}, {"WS_EX_CONTEXTHELP", 0x400},
    {"WS_EX_CONTROLPARENT", 0x10000}, {"WS_EX_STATICEDGE", 0x20000}, {"WS_EX_APPWINDOW", 0x40000},
    {"DS_ABSALIGN", 0x1}, {"DS_SYSMODAL", 0x2}, {"DS_3DLOOK", 0x4}, {"DS_FIXEDSYS", 0x8},
    {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000}, {"DS_SHELLFONT", 0x48},
    {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_BLACKRECT", 0x4},
    {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8},
    {"SS_WHITEFRAME", 0x9}, {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_BITMAP", 0xE},
    {"SS_ETCHEDHORZ", 0x10}, {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12}, {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100}, {"SS_CENTERIMAGE", 0x200}, {"SS_REALSIZEIMAGE", 0x800}, {"SS_SUNKEN", 0x1000},
    {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
    {"BS_USERBUTTON", 0x8}, {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20},
    {"BS_TEXT", 0x0}, {"BS_ICON", 0x40}, {"BS_BITMAP", 0x80}, {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200},
    {"BS_CENTER", 0x300}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00},
    {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
    {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4}, {"ES_UPPERCASE", 0x8},
    {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
    {"IDNO", 7}, {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", -1},
};
// clang-format on

// clang-format off
const char* memory_flags[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL", "SHARED",
                              "NONSHARED"};

constexpr DWORD child_visible = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr DWORD ws_group = 0x00020000, ws_tabstop = 0x00010000, ws_border = 0x00800000;

// A control statement whose keyword already fixes the window class and the base style. has_text is
// false for the kinds whose statement starts with the id, such as EDITTEXT, so no text is read for
// them.
struct ShortControl {
    const char* keyword;
    const char* class_name;
    DWORD style;  // besides WS_CHILD | WS_VISIBLE
    bool has_text;
};
// clang-format on

const ShortControl short_controls[] = {
    {"LTEXT", "Static", 0x0 | ws_group, true},
    {"CTEXT", "Static", 0x1 | ws_group, true},
    {"RTEXT", "Static", 0x2 | ws_group, true},
    {"PUSHBUTTON", "Button", 0x0 | ws_tabstop, true},
    {"DEFPUSHBUTTON", "Button", 0x1 | ws_tabstop, true},
    {"CHECKBOX", "Button", 0x2 | ws_tabstop, true},
    {"AUTOCHECKBOX", "Button", 0x3 | ws_tabstop, true},
    {"RADIOBUTTON", "Button", 0x4, true},
    {"AUTORADIOBUTTON", "Button", 0x9, true},
    {"STATE3", "Button", 0x5 | ws_tabstop, true},
    {"AUTO3STATE", "Button", 0x6 | ws_tabstop, true},
    {"GROUPBOX", "Button", 0x7, true},
    {"PUSHBOX", "Button", 0xA | ws_tabstop, true},
    {"EDITTEXT", "Edit", 0x0 | ws_border | ws_tabstop, false},
    {"LISTBOX", "ListBox", 0x1 | ws_border, false},
    {"COMBOBOX", "ComboBox", 0x0, false},
    {"SCROLLBAR", "ScrollBar", 0x0, false},
};

// Keywords match in either case. Only a Name can match, so a quoted "BEGIN" is never taken for a
// block start.
bool is(const Token& t, const char* word) {
    return t.kind == Tok::Name && strcasecmp(t.text.c_str(), word) == 0;
}
bool is_punct(const Token& t, char c) { return t.kind == Tok::Punct && t.text.size() == 1 && t.text[0] == c; }

// Recursive-descent parser with one token of lookahead. current_ is the next unread token: a
// parsing method starts with its first token there and leaves the first token after its construct.
// Errors don't unwind: fail() clears ok_, the methods return dummy values, and finished resources
// are added to out_ only while ok_ still holds.
class Reader {
public:
    // The text and the result are held by reference, so both must outlive the reader. lookup may
    // be null, and then #include lines contribute nothing.
    Reader(const std::string& text, const std::string* (*lookup)(const std::string&), ResourceScript& out)
        : text_(text), lookup_(lookup), out_(out) {}

    // The #defines are collected in a pass of their own before the first token is read, so a name
    // may be used above the line that defines it. If a name is defined twice, the later value
    // applies to the whole script.
    void run() {
        scan_defines(text_, 0);
        advance();
        while (ok_ && current_.kind != Tok::End) statement();
    }

private:
    const std::string& text_;
    const std::string* (*lookup_)(const std::string&);
    ResourceScript& out_;
    std::map<std::string, long long> defines_;
    // Offset of the first character after current_, not of current_ itself.
    size_t at_ = 0;
    Token current_;
    // Never set back to true. Loops must test it as well as Tok::End, because a caller may still
    // call advance() after a failure and load a real token again.
    bool ok_ = true;

    // Keeps only the first error, since later ones are mere consequences of it. The message quotes
    // the current token, for example: unknown name near "IDC_FOO". So current_ has to be the
    // offending token at the time of the call, and it is reset only after the message is built.
    void fail(const std::string& why) {
        if (ok_) out_.error = why + (current_.text.empty() ? "" : " near \"" + current_.text + "\"");
        ok_ = false;
        current_ = Token{};
    }

    // Works on raw lines, apart from the tokenizer, and recurses into quoted includes. Later
    // definitions overwrite earlier ones, in the order in which the lines and the included files
    // are met.
    void scan_defines(const std::string& text, int depth) {
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(pos, end - pos);
            pos = end + 1;
            size_t s = line.find_first_not_of(" \t");
            if (s == std::string::npos || line[s] != '#') continue;
            std::string rest = line.substr(s + 1);
            size_t w = rest.find_first_not_of(" \t");
            if (w == std::string::npos) continue;
            rest = rest.substr(w);
            if (rest.compare(0, 6, "define") == 0) {
                size_t n0 = rest.find_first_not_of(" \t", 6);
                if (n0 == std::string::npos) continue;
                size_t n1 = rest.find_first_of(" \t", n0);
                // A name without a value, as in an include guard, defines no number and is left
                // out.
                if (n1 == std::string::npos) continue;
                std::string name = rest.substr(n0, n1 - n0);
                std::string value = rest.substr(n1);
                char* stop = nullptr;
                const char* v = value.c_str();
                while (*v == ' ' || *v == '\t' || *v == '(') ++v;
                // Base 0 accepts decimal, 0x and leading-zero octal. With the blanks and the
                // opening parenthesis skipped, "(0x65)" gives 101, and the closing parenthesis
                // simply ends the number.
                long long number = std::strtoll(v, &stop, 0);
                // stop equals v when no digits were found. Such a macro is not recorded, so using
                // it as a number later fails as an unknown name.
                if (stop != v) defines_[name] = number;
            } else if (rest.compare(0, 7, "include") == 0 && lookup_ && depth < 4) {
                // An include in angle brackets has no quote and is passed over. The depth limit
                // above ends the recursion even if a file includes itself: the script is depth 0
                // and the deepest text scanned is depth 4.
                size_t q0 = rest.find('"');
                size_t q1 = q0 == std::string::npos ? q0 : rest.find('"', q0 + 1);
                if (q1 == std::string::npos) continue;
                // The name is handed over exactly as it stands between the quotes. A file the
                // lookup doesn't know is ignored without an error.
                if (const std::string* included = lookup_(rest.substr(q0 + 1, q1 - q0 - 1)))
                    scan_defines(*included, depth + 1);
            }
        }
    }

    // Moves at_ to the next character that belongs to a token, or to the end of the text. It loops
    // because blanks, comments and preprocessor lines can follow each other in any order. An
    // unclosed block comment runs to the end of the text.
    void skip_space() {
        for (;;) {
            while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
            if (at_ >= text_.size()) return;
            // A '#' starts a preprocessor line only if nothing but blanks precedes it on its line.
            // In "\n  #define" the last non-blank before the '#' is the newline, so it counts. The
            // test for at_ == 0 must come first, as the others look at at_ - 1.
            bool line_start = at_ == 0 || text_[at_ - 1] == '\n' ||
                              text_.find_last_not_of(" \t", at_ - 1) == std::string::npos ||
                              text_[text_.find_last_not_of(" \t", at_ - 1)] == '\n';
            if (text_[at_] == '#' && line_start) {
                at_ = text_.find('\n', at_);
                if (at_ == std::string::npos) at_ = text_.size();
            } else if (text_.compare(at_, 2, "//") == 0) {
                at_ = text_.find('\n', at_);
                if (at_ == std::string::npos) at_ = text_.size();
            } else if (text_.compare(at_, 2, "/*") == 0) {
                size_t e = text_.find("*/", at_ + 2);
                at_ = e == std::string::npos ? text_.size() : e + 2;
            } else {
                return;
            }
        }
    }

    // Reads the next token into current_ and drops the old one. A caller that still needs the old
    // token must copy it first, as statement() and control() do.
    void advance() {
        skip_space();
        current_ = Token{};
        if (at_ >= text_.size()) return;
        char c = text_[at_];
        if (c == '"') {
            std::string s;
            ++at_;
            for (;;) {
                if (at_ >= text_.size()) return fail("unterminated text");
                char d = text_[at_++];
                if (d == '"') {
                    // A doubled quote stands for one quote inside the text: "say ""hi""" reads as
                    // say "hi".
                    if (at_ < text_.size() && text_[at_] == '"') {
                        s += '"';
                        ++at_;
                        continue;
                    }
                    break;
                }
                // The character after a backslash is consumed here, so an escaped quote doesn't
                // end the text. Characters without a meaning of their own stand for themselves:
                // "res\\a.bmp" yields a single backslash, which statement() later turns into '/'.
                if (d == '\\' && at_ < text_.size()) {
                    char e = text_[at_++];
                    switch (e) {
                    case 'n': s += '\n'; break;
                    case 't': s += '\t'; break;
                    case 'r': s += '\r'; break;
                    case '0': s += '\0'; break;
                    default: s += e; break;
                    }
                    continue;
                }
                s += d;
            }
            current_.kind = Tok::Text;
            current_.text = s;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            char* stop = nullptr;
            // The first character is a digit, so strtoll consumes at least one character and the
            // tokenizer always moves on. Base 0 reads 0x10 as 16 and 010 as 8.
            current_.number = std::strtoll(text_.c_str() + at_, &stop, 0);
            size_t n = size_t(stop - (text_.c_str() + at_));
            current_.kind = Tok::Number;
            current_.text = text_.substr(at_, n);
            at_ += n;
            while (at_ < text_.size() &&
                   (text_[at_] == 'L' || text_[at_] == 'l' || text_[at_] == 'U' || text_[at_] == 'u'))
                ++at_;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t s = at_;
            while (at_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
                ++at_;
            current_.kind = Tok::Name;
            current_.text = text_.substr(s, at_ - s);
        } else {
            // Every other character becomes a one-character token. Whether it makes sense is left
            // to the parser.
            current_.kind = Tok::Punct;
            current_.text = std::string(1, c);
            ++at_;
        }
    }

    // Consumes the character only if it is the current token, so callers can use it both to test
    // for an optional part and to step over it.
    bool accept_punct(char c) {
        if (!is_punct(current_, c)) return false;
        advance();
        return true;
    }
    // The result is ignored, so a missing comma is no error. It still matters before a sign: "10,
    // -5" is two numbers, while "10 -5" is one expression with the value 5.
    void comma() { accept_punct(','); }
    // BEGIN and '{' are equivalent, as are END and '}'.
    bool at_begin() { return is(current_, "BEGIN") || is_punct(current_, '{'); }
    bool at_end() { return is(current_, "END") || is_punct(current_, '}'); }

    // The script's own definitions take precedence over the built-in names. When the name is
    // unknown, *value is left untouched and no error is raised, because identifier() accepts such
    // names as text.
    bool name_value(const std::string& name, long long* value) {
        auto d = defines_.find(name);
        if (d != defines_.end()) {
            *value = d->second;
            return true;
        }
        for (const NamedValue& k : known_names)
            if (name == k.name) {
                *value = k.value;
                return true;
            }
        return false;
    }

    // Sums and differences wrap around instead of overflowing: a number too
    // wide for 64 bits reads as the largest one, and only the low bits of a
    // value are ever used.
    static long long wrapped(long long a, long long b, bool subtract) {
        const unsigned long long x = static_cast<unsigned long long>(a);
        const unsigned long long y = static_cast<unsigned long long>(b);
        return static_cast<long long>(subtract ? x - y : x + y);
    }

    // primary := number | name | '(' expression ')', with unary '-', '~', NOT.
    // NOT x adds x's bits to *cleared instead of the value.
    long long primary(long long* cleared) {
        if (accept_punct('-')) return wrapped(0, primary(nullptr), true);
        if (accept_punct('~')) return ~primary(nullptr);
        // NOT applies to the next primary only: "NOT WS_VISIBLE | WS_BORDER" records WS_VISIBLE as
        // cleared and still sets WS_BORDER. The 0 returned leaves the surrounding '|' unchanged.
        if (is(current_, "NOT")) {
            advance();
            long long v = primary(nullptr);
            if (cleared) *cleared |= v;
            return 0;
        }
        if (accept_punct('(')) {
            long long v = expression(cleared);
            if (!accept_punct(')')) fail("missing ')'");
            return v;
        }
        if (current_.kind == Tok::Number) {
            long long v = current_.number;
            advance();
            return v;
        }
        if (current_.kind == Tok::Name) {
            long long v = 0;
            // fail() has to come before advance(), so that the message quotes the unknown name and
            // not the token after it.
            if (!name_value(current_.text, &v)) fail("unknown name");
            advance();
            return v;
        }
        fail("a number was expected");
        return 0;
    }

    // All four operators have the same rank and are applied from left to right: "1 | 2 + 4" is (1
    // | 2) + 4 = 7. The first token that is no operator ends the expression and stays unread,
    // which is how a comma or the next keyword ends a value.
    long long expression(long long* cleared = nullptr) {
        long long v = primary(cleared);
        while (ok_) {
            if (accept_punct('|'))
                v |= primary(cleared);
            else if (accept_punct('+'))
                v = wrapped(v, primary(cleared), false);
            else if (accept_punct('-'))
                v = wrapped(v, primary(cleared), true);
            else if (accept_punct('&'))
                v &= primary(cleared);
            else
                break;
        }
        return v;
    }

    // A style given to a statement with defaults: defaults | set bits & ~NOT bits.
    DWORD style_with(DWORD defaults) {
        long long cleared = 0;
        long long set = expression(&cleared);
        // NOT bits are removed last, so they win over defaults and over bits set in the same
        // expression. With defaults 0x50000000, "NOT WS_VISIBLE | WS_TABSTOP" gives set =
        // 0x00010000 and cleared = 0x10000000, and the result is 0x40010000.
        return DWORD((defaults | set) & ~cleared);
    }

    // Keeps the low 32 bits, so 0xFFFFFFFF reads as -1.
    int number() { return int(expression()); }

    // Reads a resource name. A name with a known value becomes a number; an unknown name or a
    // quoted text stays text, with number left at -1. Numbers are cut to 16 bits and so are never
    // negative: -1 becomes 65535. That is why number >= 0 is enough to tell the two kinds apart.
    ResourceId identifier() {
        ResourceId id;
        if (current_.kind == Tok::Name) {
            long long v;
            if (name_value(current_.text, &v)) {
                id.number = int(v & 0xFFFF);
            } else {
                id.text = current_.text;
            }
            advance();
        } else if (current_.kind == Tok::Text) {
            id.text = current_.text;
            advance();
        } else {
            id.number = number() & 0xFFFF;
        }
        return id;
    }

    // Takes exactly one quoted token, copied before advance() replaces it. On failure the result
    // is empty, and callers rely on ok_ to notice.
    std::string text() {
        if (current_.kind != Tok::Text) {
            fail("a quoted text was expected");
            return {};
        }
        std::string s = current_.text;
        advance();
        return s;
    }

    void skip_memory_flags() {
        for (;;) {
            bool found = false;
            for (const char* f : memory_flags)
                if (is(current_, f)) found = true;
            if (!found) return;
            advance();
        }
    }

    // Steps over a whole block, nested ones included, starting at its BEGIN. For BEGIN BEGIN END
    // END the depth goes 1, 2, 1, 0, and the token after the last END becomes current. If the text
    // ends first, that is an error.
    void skip_block() {
        int depth = 0;
        while (ok_ && current_.kind != Tok::End) {
            if (at_begin()) ++depth;
            if (at_end() && --depth == 0) {
                advance();
                return;
            }
            advance();
        }
        fail("missing END");
    }

    void statement() {
        // LANGUAGE and STRINGTABLE have no identifier in front, so they must be recognised before
        // identifier() would take them for a resource name.
        if (is(current_, "LANGUAGE")) {
            advance();
            number();
            comma();
            number();
            return;
        }
        if (is(current_, "STRINGTABLE")) {
            while (ok_ && !at_begin() && current_.kind != Tok::End) advance();
            return skip_block();
        }
        ResourceId id = identifier();
        if (!ok_) return;
        // A copy, because the type is compared several times after the tokenizer has moved on.
        Token type = current_;
        advance();
        if (is(type, "BITMAP") || is(type, "CURSOR") || is(type, "ICON")) {
            skip_memory_flags();
            FileResource f{is(type, "BITMAP")   ? FileResourceKind::Bitmap
                           : is(type, "CURSOR") ? FileResourceKind::Cursor
                                                : FileResourceKind::Icon,
                           id, text()};
            for (char& c : f.file)
                if (c == '\\') c = '/';
            if (ok_) out_.files.push_back(std::move(f));
        } else if (is(type, "MENU") || is(type, "MENUEX")) {
            skip_memory_flags();
            MenuTemplate menu;
            menu.id = id;
            while (ok_ && !at_begin() && current_.kind != Tok::End)
                advance();  // CHARACTERISTICS and the like
            // If the script ended before a BEGIN, menu_block() reports it.
            menu_block(menu.items);
            if (ok_) out_.menus.push_back(std::move(menu));
        } else if (is(type, "DIALOG") || is(type, "DIALOGEX")) {
            dialog(id, is(type, "DIALOGEX"));
        } else if (type.kind == Tok::Name || type.kind == Tok::Number) {
            // Another kind of resource: its file name or its block.
            skip_memory_flags();
            // Such a resource is either a single quoted file name or a block. Tokens in front of
            // the block are skipped too, and nothing is stored.
            if (current_.kind == Tok::Text) {
                advance();
            } else {
                while (ok_ && !at_begin() && current_.kind != Tok::End) advance();
                skip_block();
            }
        } else {
            fail("a resource kind was expected");
        }
    }

    // Reads from BEGIN through the matching END. A POPUP calls it again for its own entries, so
    // menus nest to any depth. An item is built completely, children included, before it is moved
    // into its parent's list, which keeps the script's order.
    void menu_block(std::vector<MenuItemTemplate>& items) {
        if (!at_begin()) return fail("BEGIN was expected");
        advance();
        while (ok_ && !at_end()) {
            if (current_.kind == Tok::End) return fail("missing END");
            MenuItemTemplate item;
            if (is(current_, "MENUITEM")) {
                advance();
                if (is(current_, "SEPARATOR")) {
                    advance();
                    item.separator = true;
                    item.flags = 0x800;  // MF_SEPARATOR
                } else {
                    item.text = text();
                    comma();
                    item.id = UINT(number());
                    item.flags = menu_options();
                }
            } else if (is(current_, "POPUP")) {
                advance();
                item.text = text();
                item.popup = true;
                // A POPUP has no id: its options follow the text directly, and its id stays 0.
                item.flags = menu_options() | 0x10;  // MF_POPUP
                menu_block(item.items);
            } else {
                return fail("MENUITEM or POPUP was expected");
            }
            items.push_back(std::move(item));
        }
        advance();
    }

    // Collects option words until a token is none of them; that token stays current for the
    // caller. The commas are optional, so "CHECKED, GRAYED" gives 0x8 | 0x1 = 0x9, and an entry
    // without options gives 0.
    UINT menu_options() {
        UINT flags = 0;
        for (;;) {
            comma();
            if (is(current_, "GRAYED"))
                flags |= 0x1;
            else if (is(current_, "INACTIVE"))
                flags |= 0x2;
            else if (is(current_, "CHECKED"))
                flags |= 0x8;
            else if (is(current_, "MENUBARBREAK"))
                flags |= 0x20;
            else if (is(current_, "MENUBREAK"))
                flags |= 0x40;
            else if (is(current_, "HELP"))
                flags |= 0x4000;
            else
                return flags;
            advance();
        }
    }

    // Reads the position, then the optional statements in any order up to BEGIN, then the controls
    // up to END. The template is filled locally and stored only if all of it was read, so a broken
    // dialog never appears in the result.
    void dialog(const ResourceId& id, bool extended) {
        DialogTemplate d;
        d.id = id;
        d.extended = extended;
        skip_memory_flags();
        d.x = number();
        comma();
        d.y = number();
        comma();
        d.width = number();
        comma();
        d.height = number();
        if (extended && accept_punct(',')) number();  // help id
        bool styled = false;
        d.style = 0x80880000u;  // WS_POPUP | WS_BORDER | WS_SYSMENU unless STYLE says otherwise
        while (ok_ && !at_begin()) {
            if (current_.kind == Tok::End) return fail("BEGIN was expected");
            Token word = current_;
            advance();
            if (is(word, "STYLE")) {
                long long cleared = 0;
                // STYLE replaces the default set above instead of adding to it, so style_with()
                // isn't used here. "STYLE WS_POPUP | WS_CAPTION" gives exactly 0x80C00000.
                d.style = DWORD(expression(&cleared) & ~cleared);
                styled = true;
            } else if (is(word, "EXSTYLE")) {
                d.ex_style = DWORD(expression());
            } else if (is(word, "CAPTION")) {
                d.caption = text();
                if (!styled) d.style |= 0x00C00000u;
            } else if (is(word, "FONT")) {
                d.font_size = number();
                comma();
                d.font_name = text();
                // The parts after the font name are optional, and each is read only if a comma
                // announces it. FONT 8, "Arial", 700, 1 gives size 8, weight 700 and italic;
                // without them the weight stays 0.
                if (accept_punct(',')) d.font_weight = number();
                if (accept_punct(',')) d.font_italic = number() != 0;
                if (accept_punct(',')) number();  // character set
            } else if (is(word, "CLASS")) {
                d.class_name = current_.kind == Tok::Text ? text() : identifier().text;
            } else if (is(word, "MENU")) {
                ResourceId m = identifier();
                // The menu is kept as text in either case, so number 101 becomes "101".
                d.menu = m.number >= 0 ? std::to_string(m.number) : m.text;
            } else if (is(word, "LANGUAGE")) {
                number();
                comma();
                number();
            } else if (is(word, "CHARACTERISTICS") || is(word, "VERSION")) {
                number();
            } else {
                // The tokenizer is already one token ahead, so the word is put back for fail() to
                // quote it.
                current_ = word;
                return fail("unknown dialog statement");
            }
        }
        // Done after the loop, because a STYLE that follows the CAPTION overwrites the style and
        // would lose the bit.
        if (!d.caption.empty()) d.style |= 0x00C00000u;  // a caption implies WS_CAPTION
        if (!d.font_name.empty()) d.style |= 0x40;       // DS_SETFONT
        advance();
        while (ok_ && !at_end()) {
            if (current_.kind == Tok::End) return fail("missing END");
            control(d, extended);
        }
        advance();
        if (ok_) out_.dialogs.push_back(std::move(d));
    }

    // The first operand of a control is a text or the identifier of an image. For 115, or a name
    // defined as 115, text_number is 115 and text is "115". For an unknown name text_number stays
    // -1 and text is the name itself.
    void control_text(DialogControlTemplate& c) {
        if (current_.kind == Tok::Text) {
            c.text = text();
        } else {
            // An image named by number or by name (CONTROL 115, ... SS_BITMAP).
            ResourceId id = identifier();
            if (id.number >= 0) {
                c.text_number = id.number;
                c.text = std::to_string(id.number);
            } else {
                c.text = id.text;
            }
        }
    }

    // Leaves a comma after the height unread, since the callers use it to see whether a style or
    // an extended style follows.
    void geometry(DialogControlTemplate& c) {
        c.x = number();
        comma();
        c.y = number();
        comma();
        c.width = number();
        comma();
        c.height = number();
    }

    // Reads one control statement in one of three layouts: CONTROL names its class and style
    // before the position, ICON may leave out its size, and the short forms take class and base
    // style from short_controls. A control joins the dialog only when it was read without error.
    void control(DialogTemplate& d, bool extended) {
        DialogControlTemplate c;
        Token word = current_;
        advance();
        if (is(word, "CONTROL")) {
            control_text(c);
            comma();
            c.id = number();
            comma();
            if (current_.kind == Tok::Text) {
                c.class_name = text();
            } else if (current_.kind == Tok::Name) {
                c.class_name = current_.text;
                advance();
            } else {
                return fail("a control class was expected");
            }
            comma();
            c.style = style_with(child_visible);
            comma();
            geometry(c);
            if (accept_punct(',')) c.ex_style = DWORD(expression());
            if (extended && accept_punct(',')) number();
        } else if (is(word, "ICON")) {
            control_text(c);
            comma();
            c.id = number();
            comma();
            c.x = number();
            comma();
            c.y = number();
            c.class_name = "Static";
            c.style = child_visible | 0x3;  // SS_ICON
            // Without a size, width and height stay 0. A style can only follow a size, since these
            // values are told apart by position alone.
            if (accept_punct(',')) {
                c.width = number();
                comma();
                c.height = number();
                if (accept_punct(',')) c.style = style_with(c.style);
                if (accept_punct(',')) c.ex_style = DWORD(expression());
            }
        } else {
            const ShortControl* kind = nullptr;
            for (const ShortControl& k : short_controls)
                if (is(word, k.keyword)) kind = &k;
            if (kind == nullptr) {
                current_ = word;
                return fail("unknown control statement");
            }
            if (kind->has_text) {
                control_text(c);
                comma();
            }
            c.id = number();
            comma();
            geometry(c);
            c.class_name = kind->class_name;
            // DEFPUSHBUTTON, for example, starts as 0x50000000 | 0x1 | 0x00010000 = 0x50010001.
            // The style is then passed on as the defaults, so "NOT WS_TABSTOP" can still take a
            // bit away, leaving 0x50000001.
            c.style = child_visible | kind->style;
            if (accept_punct(',')) c.style = style_with(c.style);
            if (accept_punct(',')) c.ex_style = DWORD(expression());
            if (extended && accept_punct(',')) number();
        }
        if (ok_) d.controls.push_back(std::move(c));
    }
};

}  // namespace

// If either side has a number, only the numbers are compared. A text has number -1, so it never
// equals a numbered resource: 5 and "5" are different.
bool platform::resources::same_resource(const ResourceId& a, const ResourceId& b) {
    if (a.number >= 0 || b.number >= 0) return a.number == b.number;
    return strcasecmp(a.text.c_str(), b.text.c_str()) == 0;
}

ResourceScript platform::resources::read_resource_script(
    const std::string& text, const std::string* (*include_lookup)(const std::string&)) {
    // After an error the script still holds the resources completed before the failing statement,
    // so callers must look at error to know whether it is whole.
    ResourceScript script;
    Reader reader(text, include_lookup, script);
    reader.run();
    return script;
}
