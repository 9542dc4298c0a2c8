// GLib's headers come before Qt's: Qt's "signals" keyword macro would break GObject's declarations.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "DesktopApps.h"

#include <QFile>
#include <QFileInfo>

namespace {
QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}
} // namespace

QString ReadDefaultDesktopApp(const QString &ext)
{
    if (ext.isEmpty())
        return {};
    // By the name alone: the same answer for every document with the extension.
    gchar *type = g_content_type_guess(QString(QStringLiteral("document.") + ext).toUtf8().constData(), nullptr, 0, nullptr);
    QString id;
    // An unknown kind would get whatever takes any bytes: the extension says nothing sure. A kind that
    // is a program (native, script, Windows program) gets no application either: the one that takes
    // it would run it, and a document is never run because of its name.
    if (type && !g_content_type_is_unknown(type) && !g_content_type_is_a(type, "application/x-executable") &&
        !g_content_type_is_a(type, "application/x-ms-dos-executable")) {
        if (GAppInfo *app = g_app_info_get_default_for_type(type, FALSE)) {
            id = fromUtf8(g_app_info_get_id(app));
            g_object_unref(app);
        }
    }
    g_free(type);
    return id;
}

TDesktopLaunch StartDesktopApp(const QString &appId, const QString &fileName)
{
    TDesktopLaunch result;
    GDesktopAppInfo *app = g_desktop_app_info_new(appId.toUtf8().constData());
    if (!app) {
        result.CommandLine = appId;
        return result;
    }
    result.CommandLine = fromUtf8(g_app_info_get_commandline(G_APP_INFO(app)));
    GFile *file = g_file_new_for_path(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).constData());
    GList *files = g_list_append(nullptr, file);
    GError *error = nullptr;
    result.Started = g_app_info_launch(G_APP_INFO(app), files, nullptr, &error);
    if (error) {
        result.Error = fromUtf8(error->message);
        g_error_free(error);
    }
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(app);
    return result;
}

// The installer has its own two, which reach the two above in its later-loaded module: this file
// stays out of its program.
QString DefaultDesktopApp(const QString &ext) { return ReadDefaultDesktopApp(ext); }

TDesktopLaunch LaunchDesktopApp(const QString &appId, const QString &fileName) { return StartDesktopApp(appId, fileName); }
