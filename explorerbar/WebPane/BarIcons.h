// The bar's pictures, compiled in: the web host's button that opens the bar (16 by 16, normal and
// hot: a small tree of categories).
#pragma once

namespace baricons {

inline const char* const kButton[] = {
    "16 16 5 1",
    ". c None",
    "g c #5F9E4A",
    "w c #28406E",
    "o c #A07818",
    "y c #F2C94C",
    "................",
    ".gggggg.........",
    ".gggggg.........",
    ".gggggg.........",
    "...w............",
    "...wwwwoooooooo.",
    "...w...oyyyyyyo.",
    "...w...oooooooo.",
    "...w............",
    "...wwwwoooooooo.",
    "...w...oyyyyyyo.",
    "...w...oooooooo.",
    "...w............",
    "...wwwwoooooooo.",
    ".......oyyyyyyo.",
    ".......oooooooo.",
};

inline const char* const kHotButton[] = {
    "16 16 5 1",
    ". c None",
    "g c #7FD462",
    "w c #3A62A8",
    "o c #D09A20",
    "y c #FFE070",
    "................",
    ".gggggg.........",
    ".gggggg.........",
    ".gggggg.........",
    "...w............",
    "...wwwwoooooooo.",
    "...w...oyyyyyyo.",
    "...w...oooooooo.",
    "...w............",
    "...wwwwoooooooo.",
    "...w...oyyyyyyo.",
    "...w...oooooooo.",
    "...w............",
    "...wwwwoooooooo.",
    ".......oyyyyyyo.",
    ".......oooooooo.",
};

}  // namespace baricons
