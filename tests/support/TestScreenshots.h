#pragma once
// Screenshots are taken as the program shows its windows: with the image library loaded first, so
// that buttons draw their glyphs and faces. A test that saves a picture holds one of these from before
// it builds the window; the library is freed again when this guard made it.
#include "VexlImageSource.h"

class ScreenshotLibrary {
public:
    ScreenshotLibrary()
    {
        if (!ImageLibrary) {
            CreateImageLibrary();
            m_made = true;
        }
    }
    ~ScreenshotLibrary()
    {
        if (m_made)
            FreeImageLibrary();
    }
    ScreenshotLibrary(const ScreenshotLibrary &) = delete;
    ScreenshotLibrary &operator=(const ScreenshotLibrary &) = delete;

private:
    bool m_made = false;
};
