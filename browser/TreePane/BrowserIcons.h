// The browser program's pictures, compiled in: its icon (32 by 32, a tree of categories).
#pragma once

namespace browsericons {

// The picture is in XPM form. The first string gives 32 columns, 32 rows, 6 colours and 1
// character for each pixel; then come 6 colour lines and 32 rows, 39 strings in all. The reader
// goes by these numbers, so a new colour or row needs the first string changed too, and each row
// must stay 32 characters long. No colour is None, so the icon is opaque up to its edges.
inline const char* const kProgramIcon[] = {
    "32 32 6 1",
    "k c #202040",
    "b c #28406E",
    "w c #F4F0E4",
    "y c #F2C94C",
    "o c #A07818",
    "g c #99D47F",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk",
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk",
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk",
    "kbbbggggggggbbbbbbbbbbbbbbbbbbbk",
    "kbbbggggggggbbbbbbbbbbbbbbbbbbbk",
    "kbbbggggggggbbbbbbbbbbbbbbbbbbbk",
    "kbbbggggggggboooooooooooooobbbbk",
    "kbbbbbbwwbbbboyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwwwwwoyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwwwwwoyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwbbbboyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwbbbboooooooooooooobbbbk",
    "kbbbbbbwwbbbbbbbbbbbbbbbbbbbbbbk",
    "kbbbbbbwwbbbboooooooooooooobbbbk",
    "kbbbbbbwwbbbboyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwwwwwoyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwwwwwoyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwbbbboyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwbbbboooooooooooooobbbbk",
    "kbbbbbbwwbbbbbbbbbbbbbbbbbbbbbbk",
    "kbbbbbbwwbbbboooooooooooooobbbbk",
    "kbbbbbbwwbbbboyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwwwwwoyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwwwwwoyyyyyyyyyyyyobbbbk",
    "kbbbbbbwwbbbboyyyyyyyyyyyyobbbbk",
    "kbbbbbbbbbbbboooooooooooooobbbbk",
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk",
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk",
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk",
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
};

}  // namespace browsericons
