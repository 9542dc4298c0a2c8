#include "WidgetDesktop.h"

#include "AskFileName.h"
#include "Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace {
bool widgetApplication()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

bool guiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QString runFileDialog(const FileDialogSetup &s)
{
    if (!widgetApplication())
        return {};
    QFileDialog dialog(nullptr, s.title, s.folder, s.qtFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(s.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(s.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(s.defaultSuffix);
    if (!s.name.isEmpty())
        dialog.selectFile(s.name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
} // namespace

void InstallCoreWidgets()
{
    TVexlDesktop d;
    d.PlainMessage = [](const QString &text) {
        if (widgetApplication())
            QMessageBox::information(nullptr, QCoreApplication::applicationName(), text);
        else
            qWarning("%s", qUtf8Printable(text));
    };
    d.FileDialog = runFileDialog;
    d.ActiveForm = []() -> QObject * { return widgetApplication() ? QApplication::activeWindow() : nullptr; };
    d.TopLevelForms = [] {
        QList<QObject *> forms;
        if (widgetApplication())
            for (QWidget *w : QApplication::topLevelWidgets())
                forms << w;
        return forms;
    };
    d.SetWaitCursor = [] {
        if (guiApplication())
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    };
    d.RestoreCursor = [] {
        if (guiApplication())
            QGuiApplication::restoreOverrideCursor();
    };
    d.ClearCursors = [] {
        if (guiApplication())
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
    };
    d.ScreenSize = [] {
        if (guiApplication())
            if (const QScreen *s = QGuiApplication::primaryScreen())
                return s->geometry().size();
        return QSize();
    };
    d.OpenUrl = [](const QString &url) { QDesktopServices::openUrl(QUrl::fromUserInput(url)); };
    SetDesktop(d);
}
