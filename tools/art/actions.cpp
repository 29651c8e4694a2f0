#include "actions.h"

namespace art {

const std::vector<ActionFrames>& action_frames() {
    // images                               dx   dy  what it shows
    static const std::vector<ActionFrames> table = {
        {"1,2,1,3,1,2,1,3", 0, 0, "stands about, shifting from foot to foot"},                 // 1
        {"4,5", 0, 0, "glances right and shades its eyes"},                                     // 2
        {"6,7,7", 0, 0, "peers into the distance on tiptoe"},                                   // 3
        {"8,5", 0, 0, "scratches its head, then looks again"},                                  // 4
        {"9,r5", 0, 0, "swivels round to look the other way"},                                  // 5
        {"10,4,3", 0, 0, "shrugs and gives up looking"},                                        // 6
        {"1,11,12,12,11,3", 0, 0, "waves hello"},                                               // 7
        {"13,14,15", 0, 0, "puts its skateboard down and hops on"},                             // 8
        {"16,17", 0, 0, "ollies, turning in the air"},                                          // 9
        {"18", -10, 0, "rides left"},                                                           // 10
        {"18,19,20,21", 0, 0, "crouches, spins in the air and lands facing right"},             // 11
        {"15", 10, 0, "rides right"},                                                           // 12
        {"14,13,3", 0, 0, "steps off and picks the board up"},                                  // 13
        {"18,22,23", 0, 0, "brakes hard and turns round"},                                      // 14
        {"24", 10, 0, "cruises right"},                                                         // 15
        {"25,26", 0, 0, "pumps and winds up"},                                                  // 16
        {"24,25,26", 0, 0, "cruises, pumps and winds up"},                                      // 17
        {"27", 13, 0, "shoots ahead in a speed tuck"},                                          // 18
        {"28", 3, 0, "coasts, balancing"},                                                      // 19
        {"28", 0, 0, "comes to a stop, balancing"},                                             // 20
        {"29", -3, 0, "starts rolling back, looking behind"},                                   // 21
        {"r23", -13, 0, "rides hard back the other way"},                                       // 22
        {"24,15,14,13,3", 0, 0, "slows, steps off and picks the board up"},                     // 23
        {"30,31,32", -10, 0, "kick-pushes along"},                                              // 24
        {"r24", -15, 0, "cruises fast"},                                                        // 25
        {"r24", 0, 0, "stops"},                                                                 // 26
        {"34", -5, 0, "hops off and catches the board"},                                        // 27
        {"33", -8, 0, "glides with its arms spread"},                                           // 28
        {"24", 10, 0, "cruises"},                                                               // 29
        {"25,26", 0, 0, "pumps and winds up"},                                                  // 30
        {"27", 13, 0, "shoots ahead in a speed tuck"},                                          // 31
        {"28", 3, 0, "coasts, balancing"},                                                      // 32
        {"41,40,r43,43,r40", 0, 0, "jumps for joy, clicking its heels"},                        // 33
        {"41,42,2", 0, 0, "lands and says ta-da"},                                              // 34
        {"36,37,38,39,35,36,37,38,39,35", 0, 0, "dances on the spot"},                          // 35
        {"36,42,2", 0, 0, "ends the dance with a ta-da"},                                       // 36
        {"36,37,38,39,35,36,37,38,39,35", -5, 0, "dances along"},                               // 37
        {"1,2,1,3,1,2,1,3", 0, 3, "walks towards you"},                                         // 38
        {"1,2,1,3,1,2,1,3", 0, -3, "walks away from you"},                                      // 39
    };
    return table;
}

const std::vector<ActionFrames>& about_animations() {
    static const std::vector<ActionFrames> table = {
        {"1,2,1,3", 0, 0, "shifts from foot to foot"},                                              // 1
        {"5,6,7,7,8", 0, 0, "looks out, peers and wonders"},                                        // 2
        {"5,6,7,7,9,r5,r6,r7,r7,r9", 0, 0, "looks out one way, then the other"},                    // 3
        {"1,11,12,12,11,3", 0, 0, "waves"},                                                         // 4
        {"1,11,12,12,11,3,1,r11,r12,r12,r11,3", 0, 0, "waves with one hand, then the other"},       // 5
        {"15,16,17,18,19,20,21,15,r16,r17,r18,r19,r20,r21", 0, 0, "skateboard tricks"},             // 6
        {"23,24,25,26,27,28,28,29,r23,r24,r25,r26,r27,r28,r28,r29", 0, 0, "rides back and forth"},  // 7
        {"r24,r25,r26,r27,r28,30,31,32,33", 0, 0, "pumps, speeds, pushes and glides"},              // 8
        {"41,40,r43,43,r40", 0, 0, "jumps for joy"},                                                // 9
        {"36,37,38,39,35", 0, 0, "dances"},                                                         // 10
    };
    return table;
}

std::vector<int> parse_images(const std::string& text) {
    std::vector<int> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool mirrored = text[i] == 'r';
        if (mirrored) ++i;
        int n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') n = n * 10 + (text[i++] - '0');
        out.push_back(mirrored ? -n : n);
        if (i < text.size() && text[i] == ',') ++i;
    }
    return out;
}

} // namespace art
