#pragma once
// The addresses the program asks the desktop to open, caught for the life of this object.
#include "OpenFiles.h"

#include <QStringList>

struct UrlsOpened {
    QStringList urls;
    const TOpenHooks saved = OpenHooks();
    UrlsOpened()
    {
        TOpenHooks hooks = saved;
        hooks.OpenUrl = [this](const QString &u) {
            urls << u;
            return true;
        };
        SetOpenHooks(hooks);
    }
    ~UrlsOpened() { SetOpenHooks(saved); }
    UrlsOpened(const UrlsOpened &) = delete;
    UrlsOpened &operator=(const UrlsOpened &) = delete;
};
