#include "WidgetDesktop.h"

#include "AskFileName.h"
#include "Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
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
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(s);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().first();
}

// "Desc (*.zip)" lists "a.zip" and "A.ZIP" alike: names on this system differ by case, the packages
// the program was given do not say which case they use.
QStringList AnyCaseFilters(const QString &qtFilter)
{
    QStringList out;
    static const QRegularExpression patternsAtEnd(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    for (const QString &filter : qtFilter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = patternsAtEnd.match(filter);
        if (!m.hasMatch()) {
            out << filter;
            continue;
        }
        QStringList patterns;
        for (const QString &p : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            for (const QString &v : {p, p.toLower(), p.toUpper()})
                if (!patterns.contains(v))
                    patterns << v;
        out << filter.left(m.capturedStart()).trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}
} // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogSetup &s)
{
    auto dialog = std::make_unique<QFileDialog>(nullptr, s.title, s.folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(s.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(s.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilters(AnyCaseFilters(s.qtFilter));
    dialog->setDirectory(s.folder);
    dialog->setDefaultSuffix(s.defaultSuffix);
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Cauta in:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Nume fisier:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Tip fisier:"));
    dialog->setLabelText(QFileDialog::Accept, s.save ? QStringLiteral("&Salveaza") : QStringLiteral("&Deschide"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("&Renunt"));
    if (!s.name.isEmpty())
        dialog->selectFile(s.name);
    return dialog;
}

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
