// The database tools' own pictures, as XPM: the database (the applet's icon 5000 and the creation
// launcher's icon 132), the groups of the management dialog (7001 creation and destruction, 7002
// the archive of backups), its window's small icon (7005) and its header picture (bitmap 7004).
#pragma once

// Holds five pictures as XPM text, ready for a reader of that format, with no code to run. In each
// array the first string gives width, height, colour count and characters per pixel; the colour
// keys follow, then one string per pixel row. Here "32 32 5 1" means 1 + 5 + 32 = 38 strings.
// Nothing marks the end of an array, so the strings must match those numbers: a row added or a
// colour dropped needs its count changed too. Arrays share no palette, so a letter means only what
// its own array declares. As inline constants they can be included in several sources and stay one
// definition.
inline const char* const kDatabaseIcon[] = {
    "32 32 5 1",
    ". c None",
    "b c #4A78B0",
    "t c #9CC0EA",
    "o c #1F3F66",
    "d c #2F5A8C",
    "................................",
    "................................",
    "..........oooooooooooo..........",
    ".......ooottttttttttttooo.......",
    "......otttttttttttttttttto......",
    ".....otttttttttttttttttttto.....",
    ".....otttttttttttttttttttto.....",
    ".....otttttttttttttttttttto.....",
    ".....obbbttttttttttttttbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    ".....oddbbbbbbbbbbbbbbbbddo.....",
    ".....obbddddbbbbbbbbddddbbo.....",
    ".....obbbbbbddddddddbbbbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    ".....oddbbbbbbbbbbbbbbbbddo.....",
    ".....obbdddddbbbbbbdddddbbo.....",
    ".....obbbbbbbddddddbbbbbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    ".....obbbbbbbbbbbbbbbbbbbbo.....",
    "......obbbbbbbbbbbbbbbbbbo......",
    ".......ooobbbbbbbbbbbbooo.......",
    "..........oooooooooooo..........",
    "................................",
    "................................",
    "................................",
};

// The same five colours as kDatabaseIcon and three more, so the header says 8 and the array has 1
// + 8 + 32 = 41 strings. The database moves left to columns 2 to 21, which makes room for a square
// of 14 by 14 pixels at columns 18 to 31 and rows 17 to 30 that covers its lower right part. The
// square is filled with w, a real white and not the transparent dot, so the database does not show
// through. The plus in it has bars three pixels thick, and both are centred on column 25, so
// moving one bar means moving the other.
inline const char* const kBuildIcon[] = {
    "32 32 8 1",
    ". c None",
    "b c #4A78B0",
    "t c #9CC0EA",
    "o c #1F3F66",
    "d c #2F5A8C",
    "w c #FFFFFF",
    "g c #1E6B2A",
    "p c #2E9E3E",
    "................................",
    "................................",
    ".......oooooooooo...............",
    "....ooottttttttttooo............",
    "..oottttttttttttttttoo..........",
    "..otttttttttttttttttto..........",
    "..otttttttttttttttttto..........",
    "..obttttttttttttttttbo..........",
    "..obbbbbbttttttbbbbbbo..........",
    "..obbbbbbbbbbbbbbbbbbo..........",
    "..obbbbbbbbbbbbbbbbbbo..........",
    "..obbbbbbbbbbbbbbbbbbo..........",
    "..odbbbbbbbbbbbbbbbbdo..........",
    "..obdddbbbbbbbbbbdddbo..........",
    "..obbbbddddddddddbbbbo..........",
    "..obbbbbbbbbbbbbbbbbbo..........",
    "..obbbbbbbbbbbbbbbbbbo..........",
    "..obbbbbbbbbbbbbbbgggggggggggggg",
    "..odbbbbbbbbbbbbbbgwwwwwwwwwwwwg",
    "..obddddbbbbbbbbddgwwwwwpppwwwwg",
    "..obbbbbddddddddbbgwwwwwpppwwwwg",
    "..obbbbbbbbbbbbbbbgwwwwwpppwwwwg",
    "..oobbbbbbbbbbbbbbgwwwwwpppwwwwg",
    "....ooobbbbbbbbbbogwpppppppppppg",
    ".......oooooooooo.gwpppppppppppg",
    "..................gwpppppppppppg",
    "..................gwwwwwpppwwwwg",
    "..................gwwwwwpppwwwwg",
    "..................gwwwwwpppwwwwg",
    "..................gwwwwwwwwwwwwg",
    "..................gggggggggggggg",
    "................................",
};

// A box with an arrow going down into it. Colour keys are case-sensitive: k is the light brown of
// the box and K the dark brown of its outline and slot, so changing the case of a letter changes
// the picture without making it invalid. The arrow narrows from 10 pixels to 8, 6, 4 and 2 over
// rows 5 to 9, and its last two rows are drawn into the lid, which begins at row 8; redrawing the
// lid has to leave those pixels in place. The slot is 8 pixels wide, columns 12 to 19, in rows 16
// to 18. The dots around the box stay transparent.
inline const char* const kArchiveIcon[] = {
    "32 32 5 1",
    ". c None",
    "k c #C89B5A",
    "K c #6B4A1F",
    "l c #DDB57A",
    "a c #2F5A8C",
    "..............aaaa..............",
    "..............aaaa..............",
    "..............aaaa..............",
    "..............aaaa..............",
    "..............aaaa..............",
    "...........aaaaaaaaaa...........",
    "............aaaaaaaa............",
    ".............aaaaaa.............",
    ".KKKKKKKKKKKKKaaaaKKKKKKKKKKKKK.",
    ".KlllllllllllllaalllllllllllllK.",
    ".KllllllllllllllllllllllllllllK.",
    ".KllllllllllllllllllllllllllllK.",
    ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkKKKKKKKKkkkkkkkkK...",
    "...KkkkkkkkkKKKKKKKKkkkkkkkkK...",
    "...KkkkkkkkkKKKKKKKKkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KkkkkkkkkkkkkkkkkkkkkkkkkK...",
    "...KKKKKKKKKKKKKKKKKKKKKKKKKK...",
    "................................",
    "................................",
    "................................",
};

// Drawn for 16 by 16 pixels with the palette of kDatabaseIcon. Several strings stand on one source
// line to save space, but each is still an element of its own: 1 header, 5 colours and 16 rows
// make 22. The rows therefore read from left to right and then down, the first being the last but
// one string on the second line of values. The commas matter here: without one, two neighbouring
// strings would join into a single row of 32 characters and every later row would move up by one.
inline const char* const kSmallDatabaseIcon[] = {
    "16 16 5 1",        ". c None",         "b c #4A78B0",      "t c #9CC0EA",
    "o c #1F3F66",      "d c #2F5A8C",      "................", "....oooooooo....",
    "..oottttttttoo..", "..otttttttttto..", "..obttttttttbo..", "..obbbbbbbbbbo..",
    "..obbbbbbbbbbo..", "..oddbbbbbbddo..", "..obbddddddbbo..", "..obbbbbbbbbbo..",
    "..odbbbbbbbbdo..", "..obddddddddbo..", "..oobbbbbbbboo..", "....oooooooo....",
    "................", "................",
};

// Each pixel row of this one is 240 characters long and is written as three adjacent literals of
// 94, 94 and 52, which the language joins; the comma stands only after the third. A comma after
// the first or second would split the row and shift all that follow. With 5 colours and 56 rows
// the array has 62 strings. No colour is None, so the white background is painted and covers what
// lies beneath. Three databases of falling height stand on one bottom row, which is also the first
// of the two rows of the dark line at the right; above that line are three bars, each shorter than
// the last.
inline const char* const kHeaderBitmap[] = {
    "240 56 5 1",
    "w c #FFFFFF",
    "b c #4A78B0",
    "t c #9CC0EA",
    "o c #1F3F66",
    "d c #2F5A8C",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwoooooooooooowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwoooottttttttttttoooowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwoottttttttttttttttttttoowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwottttttttttttttttttttttttowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwottttttttttttttttttttttttowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwottttttttttttttttttttttttowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobttttttttttttttttttttttbowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbttttttttttttttttttbbbowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbttttttttbbbbbbbbowwwwwwwwwwwoooooooooooowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwwwooottttttttttttooowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwwottttttttttttttttttowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwottttttttttttttttttttowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwottttttttttttttttttttowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
    "ddddddddddddddddddddddddddddddddddddddwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwottttttttttttttttttttowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
    "ddddddddddddddddddddddddddddddddddddddwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbttttttttttttttbbbowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
    "ddddddddddddddddddddddddddddddddddddddwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
    "ddddddddddddddddddddddddddddddddddddddwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwwwwwoooooooooowwwwwwwwwwww"
    "wwdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
    "ddddddddddddddddddddddddddddddddddddddwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwwooottttttttttooowwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwoddbbbbbbbbbbbbbbbbbbbbddowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwottttttttttttttttowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbddddbbbbbbbbbbbbddddbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwottttttttttttttttowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbddddddddddddbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwottttttttttttttttowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbbttttttttttbbbowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
    "ddddddddwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwodddbbbbbbbbbbbbbbdddowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
    "ddddddddwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbddddddddddddddbbbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
    "ddddddddwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
    "ddddddddwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
    "ddddddddwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwodbbbbbbbbbbbbbbdowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobdddbbbbbbbbdddbowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwodbbbbbbbbbbbbbbbbbbbbbbdowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbbbddddddddbbbbowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobddbbbbbbbbbbbbbbbbbbddbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbdddddbbbbbbbbdddddbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbddddddddbbbbbbbbowwwwwwodbbbbbbbbbbbbbbbbbbdowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobddddbbbbbbbbbbddddbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbddddddddddbbbbbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwoddbbbbbbbbbbbbddowwwwwwww"
    "wwddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbddddddddddddbbowwwwwwww"
    "wwddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwobbbbbbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbbbbbowwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwoobbbbbbbbbbbbbbbbbbbboowwwwwwwwobbbbbbbbbbbbbbbbbbowwwwwwwobbbbbbbbbbbbbbbbowwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwoooobbbbbbbbbbbboooowwwwwwwwwwwooobbbbbbbbbbbbooowwwwwwwwwooobbbbbbbbbbooowwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwoooooooooooowwwwwwwwwwwwwwwwwwoooooooooooowwwwwwwwwwwwwwwoooooooooowwwwwwwwwwww"
    "wwoooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooowwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwoooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooowwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
};
