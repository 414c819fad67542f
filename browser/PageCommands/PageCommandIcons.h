// The page commands' tool bar pictures: one 16 by 15 picture per button, in the tool bar's
// order, magenta transparent; the hot set draws the same pixels in brighter colours.
#pragma once

namespace pagecommandicons {

// Each string is one pixel row, 15 rows of 224 characters, so picture n (from 0) fills columns 16n
// to 16n+15. The slot follows the button's place in the tool bar layout, not its id: kStop stands
// eleventh there, so its disc lies in columns 160 to 175, though its id is only 9 above kPrint.
// Adding or moving a button means changing the same 16 columns in every row. The commas matter,
// since neighbouring literals without one would join and lose a row.
#define PAGE_COMMAND_PIXELS \
  "................................................................................................................................................................................................................................", \
  "....kkkkkkkk..........bbbb.......kkkkkkkkk........rr........rr.....kk.....................kk........kkkkkkk.........b............kkkkkkkk............................kkkkkk.........kkkkk............bbbbbb................kk...", \
  "....kwwwwwwk........bbwwwwbb.....kwwwwwwwkk.......rrr......rrr.....kk....................kyyk......kk.....kk.......bb............kwwwwwwkk.......kkkkk..............krrrrrrk.......kwwwwwk..........bbwwwwbb..............krrk..", \
  "....kwkkkkwk.......bwwbwwbwwb....kwkkkkwwkwk.......rrr....rrr...kkkkkkkkkkkkk...........kyyyyk.....kk.............bbbbbbbbbb.....kwwwwwwkwk.....kyyyyyk............krrrrrrrrk.....kwwbbwwwk........bbwbbbbwbb............kwkrrk.", \
  "....kwwwwwwk......bwwbwwwwbwwb...kwwwwwwwkkkk.......rrr..rrr....kkkkkkkkkkkkk..........kyyyyk.......kk...........bbbbbbbbbbbb....kwwwwwwkkkk....kyyyyyykkkkkkk....krrwrrrrwrrk....kwbwwwwwk........bbbb..bwbb...........kwwwkk..", \
  "..kkkkkkkkkkkk....bbbbbbbbbbbb...kwkkkkkkwwwk........rrrrrr........kk......kk.........kyyyyk.........kkkk.........bbb.......bb...kwwwwwwwwwk....kyyyyyyyyyyyyk....krrrwrrwrrrk....kwbwwwwwk..............bwbb..........kwwwwk...", \
  ".kggggggggggggk..bwwbwwwwwwbwwb..kwwwwwwwwwwk.........rrrr.........kk......kk........kyyyyk.....rrrrrrrrrrrrrrrr...bb........bb..kwwwwGGwwwk....kyykkkkkkkkkkkk...krrrrwwrrrrk....kwwwwwwwk.............bwbb..........kwwwwk....", \
  ".kgwwwwwwwwwwgk..bwwbwwwwwwbwwb..kwkkkkkkkwwk.........rrrr.........kk......kk.......kyyyyk......rrrrrrrrrrrrrrrr....b........bb..kwwwwGGwwwk....kyykyyyyyyyyyyk...krrrrwwrrrrk....kwwwwwwwk............bwbb..........kwwwwk.....", \
  ".kggggggggggGgk..bwwbwwwwwwbwwb..kwwwwwwwwwGGG.......rrrrrr........kk......kk......kkyyyk.................kk.................bb..kwwGGGGGGwk....kykyyyyyyyyyyk....krrrwrrwrrrk.....kwwwwwk............bwbb..........kwwwwk......", \
  ".kggggggggggggk...bbbbbbbbbbbb...kwkkkkkkwwGGG......rrr..rrr.......kk......kk......kwkyk...................kk................bb..kwwGGGGGGwk....kykyyyyyyyyyyk....krrwrrrrwrrk......kkkkkkk...........bwbb.........kgwwwk.......", \
  ".kkkkkkkkkkkkkk...bwwbwwwwbwwb...kwwwwwwwGGGGGGG...rrr....rrr......kkkkkkkkkkkkk..kwwkk............kk......kk...............bb...kwwwwGGwwwk....kkyyyyyyyyyyk......krrrrrrrrk.............kkk.........bbbb.........kggwk........", \
  "..kwwwwwwwwwwk.....bwwbwwbwwb....kwkkkkkkGGGGGGG..rrr......rrr.....kkkkkkkkkkkkk..kkkk..............kk....kk........bbbbbbbbbb...kwwwwGGwwwk....kkyyyyyyyyyyk.......krrrrrrk...............kkk....................kkkgk.........", \
  "..kwkkkkkkkkwk......bbwwwwbb.....kwwwwwwwwwGGG....rr........rr.............kk...yyyyyyyyyyyyyy.......kkkkkk.........bbbbbbbbb....kwwwwwwwwwk....kkkkkkkkkkkkk........kkkkkk.................kkk.......bwbb........kkkk..........", \
  "..kwwwwwwwwwwk........bbbb.......kkkkkkkkkkGGG.............................kk...yyyyyyyyyyyyyy...................................kkkkkkkkkkk.................................................kk.......bbbb......................", \
  "..kkkkkkkkkkkk..................................................................................................................................................................................................kkkkkkkkkkkkkkkk"

// The XPM header gives width 224 (14 pictures of 16), height 15, 8 colours and 1 character per
// pixel. Exactly 8 colour lines must follow, then the 15 rows, 24 strings in all, so a new colour
// or button has to change the header too. Keys are case-sensitive: g is grey, G is green.
inline const char* const kNormalStrip[] = {
    "224 15 8 1",
    ". c #FF00FF",
    "k c #202020",
    "g c #A0A0A0",
    "w c #FFFFFF",
    "y c #F0D040",
    "r c #C02020",
    "b c #2050B0",
    "G c #209020",
    PAGE_COMMAND_PIXELS};

// Both strips expand the same rows, so a key used in them must be defined here and in the normal
// strip. Only the colour values differ: r goes from C02020 to F03030, while k drops to pure black
// and w stays white. The background keeps FF00FF, the value of kMaskColour.
inline const char* const kHotStrip[] = {
    "224 15 8 1",
    ". c #FF00FF",
    "k c #000000",
    "g c #C0C0C0",
    "w c #FFFFFF",
    "y c #FFE060",
    "r c #F03030",
    "b c #3070F0",
    "G c #30C030",
    PAGE_COMMAND_PIXELS};

#undef PAGE_COMMAND_PIXELS

}  // namespace pagecommandicons
