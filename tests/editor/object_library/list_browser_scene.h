#pragma once
// The scene of the X11 test of the list browser, prepared without the X headers (whose names
// clash with the form's): a list file of a group of one entry and a group of five, the saved
// editor state naming it (in the registry of XDG_CONFIG_HOME), and where the browser's parts
// lie on the main form, measured on a form of our own laid out the same way.
#include <string>

struct ListBrowserScene {
    struct Point {
        int x, y;
    };
    Point loader;     // the button that shows the browser
    Point sidePanel;  // the browser's button column, above its first button
    Point group1;     // the second group's row
    Point entry1;     // the middle of the first entry's name cell
    Point entry1Min, entry1Max;  // that cell's corners
    Point row3;       // the right end of the third entry row
    unsigned long sideColor;     // 0xRRGGBB of the button column
    unsigned long outsideColor;  // 0xRRGGBB of the entry grid below its rows
};

ListBrowserScene PrepareListBrowserScene(const std::string& listFile);
