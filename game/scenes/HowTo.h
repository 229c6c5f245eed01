// The three how-to pages in a dialog with previous, next and close. The page shown is the one
// whose picture is visible; nothing else remembers it.
#pragma once

class Common;

class HowTo {
public:
    static void show(Common& layer);
};
