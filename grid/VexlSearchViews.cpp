// The view services of the search form base: translation of the view's texts and the view self-test.
#include "VexlSearchBaseForm.h"

#include "DbUtils.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "PgActions.h"
#include "ProgramFolder.h"
#include "Trace.h"
#include "TranslationStore.h"
#include "VexlDBGrid.h"
#include "VexlDBModule.h"
#include "VexlListDlg.h"
#include "VexlTitleBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSaveFile>

namespace {
// The caption of a framework label, else the text of a plain one.
QString captionOf(QObject *o)
{
    // The framework interface is tried first, so a label that implements it is read through
    // Caption and not through text(). An object that is neither gives an empty string, and
    // setCaptionOf leaves such an object alone.
    if (const auto *captioned = dynamic_cast<const IVexlCaptioned *>(o))
        return captioned->Caption();
    const auto *label = qobject_cast<const QLabel *>(o);
    return label ? label->text() : QString();
}

void setCaptionOf(QObject *o, const QString &text)
{
    if (auto *captioned = dynamic_cast<IVexlCaptioned *>(o))
        captioned->SetCaption(text);
    else if (auto *label = qobject_cast<QLabel *>(o))
        label->setText(text);
}

QString listAllText()
{
    // Serves both as a list entry and as the value TestViews compares the choice with, so the text
    // must come back from the dialog unchanged, trailing spaces included.
    return QStringLiteral("....Toate   ");
}

QString listErrorsText()
{
    return QStringLiteral("....Toate din lista cu erori...");
}

QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    // TestViews ends its lines with CR LF. Splitting at LF leaves the CR on the line and trimmed()
    // takes it off, otherwise no name would match a view. Blank lines are dropped, and a file that
    // cannot be opened gives an empty list.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (const QString s = QString::fromUtf8(line).trimmed(); !s.isEmpty())
            out << s;
    return out;
}
} // namespace

// A replaceable function, so the choice can be made without the dialog. It returns the text of the
// chosen entry, or an empty string when nothing was chosen, which TestViews takes as a cancel.
std::function<QString(TVexlDBSearchBaseForm *, const QStringList &, QWidget *)> TVexlDBSearchBaseForm::ChooseViewsToTest =
    [](TVexlDBSearchBaseForm *form, const QStringList &items, QWidget *under) {
        TVexlListDlg dlg(qApp);
        dlg.Sorted = true;
        dlg.GridFont.setBold(true);
        TVexlDBDataViewInfo *info = form->_Info();
        dlg.SetCaption(info && info->Module() ? info->Module()->objectName() : QString());
        for (const QString &item : items)
            dlg.Add(item);
        dlg.SetVisibleItems(int(items.size()) + 1);
        dlg.SetSelectedIndex(0);
        const int chosen = dlg.Execute(under);
        TVexlListDlgItem *item = chosen >= 0 ? dlg.GetItem(chosen) : nullptr;
        return item ? item->Display : QString();
    };

// Reads the texts of the current view from the store named after its module. The second argument
// of ReadValue selects the kind of text: 1 for a caption, 2 for a tooltip, 3 for a pick list. With
// RO as the current language it returns before touching anything.
void TVexlDBSearchBaseForm::GetTrad()
{
    if (!TranslationActive || CurrentLanguage.compare(QLatin1String("RO"), Qt::CaseInsensitive) == 0)
        return;
    TVexlDBDataViewInfo *info = Get_Info();
    CurrentReaderT = nullptr;
    if (!DesignModeActive && info && info->Module()) {
        try {
            TVexlPersistenceTrad::SetPersistencePath(info->Module()->objectName());
            CurrentReaderT = TVexlPersistenceTrad::GetReader();
        } catch (const std::exception &) {
            CurrentReaderT = nullptr; // an unreadable store leaves the texts as they are
        }
    }
    // Without a reader there is nothing to release, so this early return needs no clean-up. In
    // design mode no reader is requested and the method ends here as well.
    IVexlReader *r = CurrentReaderT;
    if (!r || !info)
        return;
    const QString view = info->Name();
    if (TitleBar())
        TitleBar()->SetCaption(r->ReadValue(view, 1, Caption()));
    for (QObject *c : findChildren<QObject *>()) {
        const QString name = c->objectName();
        // The label test comes first and the button test last. Each object takes just one branch,
        // under its own object name as the key.
        if (auto *label = qobject_cast<QLabel *>(c)) {
            setCaptionOf(c, r->ReadValue(name, 1, captionOf(c)));
            label->setToolTip(r->ReadValue(name, 2, label->toolTip()));
        } else if (auto *a = qobject_cast<QAction *>(c)) {
            a->setText(r->ReadValue(name, 1, a->text()));
        } else if (auto *g = qobject_cast<TVexlDBCustomGrid *>(c)) {
            for (int i = 0; i < g->ColumnCount(); ++i) {
                // Keys are built from the view or grid name and the field. For view V1, grid G1
                // and field F1 they are V1.Button.F1 for a title with an active control,
                // V1.Title.F1 for a plain title and G1.PickList.F1 for the pick list.
                const QString field = g->ColumnFieldName(i);
                if (g->ColumnTitleControlActive(i)) {
                    const QString key = view + QStringLiteral(".Button.") + field;
                    g->SetColumnButtonCaption(i, r->ReadValue(key, 1, g->ColumnTitleButtonCaption(i)));
                    // The title caption is read back from the button after the change, so the two
                    // show the same text.
                    g->SetColumnTitleCaption(i, g->ColumnTitleButtonCaption(i));
                    // Asked for with an empty text instead of the present hint. An empty answer
                    // then means no translation, and the column keeps the hint it has.
                    const QString hint = r->ReadValue(key, 2, QString());
                    if (!hint.isEmpty())
                        g->SetColumnButtonHint(i, hint);
                } else {
                    g->SetColumnTitleCaption(i, r->ReadValue(view + QStringLiteral(".Title.") + field, 1,
                                                             g->ColumnTitleCaption(i)));
                }
                const QString pick = g->ColumnPickList(i);
                if (!pick.isEmpty())
                    g->SetColumnPickList(i, r->ReadValue(name + QStringLiteral(".PickList.") + field, 3, pick));
            }
        } else if (auto *b = qobject_cast<QAbstractButton *>(c)) {
            setCaptionOf(b, r->ReadValue(name, 1, captionOf(b)));
            b->setToolTip(r->ReadValue(name, 2, b->toolTip()));
        }
    }
    TVexlPersistenceTrad::ReleaseReader();
    CurrentReaderT = nullptr;
}

// Works in two passes with two stores: first the one named after the form, for the objects on it,
// then through GetTrad the one named after the view's module. In design mode the first pass is
// left out.
void TVexlDBSearchBaseForm::TranslateForm()
{
    if (!TranslationActive)
        return;
    if (!DesignModeActive) {
        CurrentReaderT = nullptr;
        try {
            TVexlPersistenceTrad::SetPersistencePath(objectName());
            CurrentReaderT = TVexlPersistenceTrad::GetReader();
        } catch (const std::exception &) {
            CurrentReaderT = nullptr; // an unreadable store leaves the texts as designed
        }
        if (CurrentReaderT) {
            for (QObject *c : findChildren<QObject *>())
                SolveTraducere(c);
            // The form's reader is given back before GetTrad sets another persistence path and
            // asks for its own reader.
            TVexlPersistenceTrad::ReleaseReader();
        }
        CurrentReaderT = nullptr;
    }
    GetTrad();
}

// One file per user and module class. With folder "logs", user "ana" and class "Mod", and names
// that PlainFileNamePart leaves as they are, the result is "logs/ana_Mod.txt". An empty folder
// gives a bare file name, relative to the working directory.
QString TVexlDBSearchBaseForm::ViewTestLogFile() const
{
    TVexlDBDataViewInfo *info = Get_Info();
    const QString cls = info && info->Module() ? QString::fromLatin1(info->Module()->metaObject()->className()) : QString();
    QString folder = PgActionsFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + PlainFileNamePart(CurrentUserName) + QLatin1Char('_') + PlainFileNamePart(cls) + QStringLiteral(".txt");
}

// Opens the chosen sibling views of this form's module one after the other, tracing each between a
// BEGIN and an END line, and writes names to the log, from which a later run can take its
// selection. The form's own view and detail views are left out.
void TVexlDBSearchBaseForm::TestViews(QWidget *sender)
{
    TVexlDBDataViewInfo *own = Get_Info();
    TVexlDBModule *module = own ? own->Module() : nullptr;
    if (!module)
        return;
    const QString cls = QString::fromLatin1(module->metaObject()->className());
    QList<TVexlDBDataViewInfo *> views;
    for (QObject *c : module->children())
        if (auto *v = qobject_cast<TVexlDBDataViewInfo *>(c); v && v != own && !v->Detailed)
            views << v;
    QStringList items{listAllText(), listErrorsText()};
    for (TVexlDBDataViewInfo *v : views)
        items << v->Name();

    // Turns DeveloperQaMode off for the whole run. The destructor puts the earlier value back on
    // every way out, including the return after a cancelled choice and an exception.
    struct QaMode {
        bool saved = DeveloperQaMode;
        QaMode() { DeveloperQaMode = false; }
        ~QaMode() { DeveloperQaMode = saved; }
    } qa;
    const QString log = ViewTestLogFile();
    const QString choice = ChooseViewsToTest ? ChooseViewsToTest(this, items, sender) : QString();
    // The old log has to be read here, because the loop below removes the file on its first pass.
    const QStringList oldList = choice == listErrorsText() ? readLines(log) : QStringList();
    if (choice.isEmpty())
        return;
    QStringList newList;
    for (QObject *c : module->children()) {
        auto *v = qobject_cast<TVexlDBDataViewInfo *>(c);
        // The same filter as for the list above, plus the choice: all views, those named in the
        // old log, or the single one whose name was picked.
        if (v && v != own && !v->Detailed &&
            (choice == listAllText() || (choice == listErrorsText() && oldList.contains(v->Name())) || choice == v->Name())) {
            const QString title = cls + QLatin1Char('.') + v->Name();
            try {
                TraceSql(QStringLiteral("BEGIN ==========") + title);
                // The view belongs to this block. It is destroyed before the next one is made,
                // also when something below throws.
                std::unique_ptr<TVexlDBSQLTable> view(v->GetView(0));
                if (TVexlDBDataViewProps *props = DataViewPropsOf(view.get())) {
                    // The caption gets the class and view name in front, as in "Mod.V1 = Clients",
                    // so that an open search can be matched to its trace lines.
                    props->Info()->SetCaption(title + QStringLiteral(" = ") + props->Info()->Caption());
                    // Character 13 is the carriage return, so the search starts as if Enter had
                    // been typed.
                    QChar key(13);
                    props->ShowSearch(key, nullptr, -1, -1, -1);
                }
                if (SearchTableOpened)
                    newList << v->Name();
                if (v->DecodeFromServerObj)
                    TraceSql(v->InfoDecodeTable);
                TraceSql(QStringLiteral("END ----------") + title);
            } catch (const std::exception &) {
                // a failing view is skipped: its BEGIN line without END marks it
            }
        }
        // The list stays current even when the test is cut short.
        QFile::remove(log);
        // Rewritten after each child of the module. With no names collected the file stays
        // removed, so an old list does not survive the run.
        if (!newList.isEmpty()) {
            QSaveFile f(log);
            if (f.open(QIODevice::WriteOnly)) {
                f.write((newList.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
                f.commit();
            }
        }
    }
    TraceSql(QStringLiteral("InfoDecodeTables"));
    // These statements are only written to the trace, not run. For view A1 with the decode table
    // vTest the line is: select 'A1' V, X.* from vTest x; Tables whose name does not begin with V,
    // in either case, are passed over.
    for (TVexlDBDataViewInfo *v : views)
        if (v->DecodeFromServerObj && v->InfoDecodeTable.toUpper().startsWith(QLatin1Char('V')))
            TraceSql(QStringLiteral("select '") + v->Name() + QStringLiteral("' V, X.* from ") + v->InfoDecodeTable +
                     QStringLiteral(" x;"));
    TraceSql(QStringLiteral("End decode"));
}
