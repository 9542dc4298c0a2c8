/*
 * Lets a user translate the interface's texts while the program runs: one property, one form's
 * list of texts or one grid at a time. EditControlTranslationImpl picks the editor by the
 * control's class. The editors show the Romanian text beside the current language's, and OK writes
 * the answer to the store named after the owning form, then changed texts to LocalLexicon when
 * there is one. Reader and writer are shared and depend on CurrentLanguage and the persistence
 * path, so both are set before use and released by scope guards. The lexicon functions collect
 * text pairs from the stores and offer them back as translations.
 */
#include "VexlTranslationEditors.h"

#include "ControlHelpers.h"
#include "DataSet.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "StoreFile.h"
#include "TextModules.h"
#include "Trace.h"
#include "TranslationStore.h"
#include "ViewOptions.h"
#include "VexlActionMenuBar.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlEditorGrid.h"
#include "VexlException.h"
#include "VexlMainWnd.h"
#include "VexlMenuTree.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"
#include "VexlTitleBar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTreeWidget>
#include <memory>

namespace {
// While this is empty, ExecTranslationDialog runs the dialog modally; once set, it decides the
// result of each dialog passed there.
TranslationDialogRunner g_runner;
const QString SourceLanguage = QStringLiteral("RO");

bool isSourceLanguage(const QString &language)
{
    return language.compare(SourceLanguage, Qt::CaseInsensitive) == 0;
}

// Spaces around and a sign are accepted: " -12 " is an integer, "1.5" and "12 buc" are not.
bool isIntegerText(const QString &v)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return re.match(v).hasMatch();
}

// Takes a point or a comma as the decimal mark and an optional exponent: "3,5", ".5", "1." and
// "1e-3" match, while a lone "." does not, because at least one digit is required.
bool isNumberText(const QString &v)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    return re.match(v).hasMatch();
}

// The result only labels the dialog's name line; the stores are given the number itself. The
// numbers 1 to 3 are the ones editProperty accepts.
const char *propName(int prop)
{
    switch (prop) {
    case 1: return "Caption";
    case 2: return "Hint";
    default: return "Text";
    }
}

// Reads one value of a store in a language, the language put back afterwards; the default when the
// store cannot be read (the reason goes to the trace).
QString readStoreValue(const QString &language, const QString &storeName, const QString &key, int prop, const QString &def)
{
    const QString saved = CurrentLanguage;
    // Set up before the language is switched, so the language comes back on the normal return,
    // after a caught error and when something other than a std::exception passes through. The
    // reader goes too, so that one opened for this language is not left for the next caller.
    const auto restore = qScopeGuard([&] {
        TVexlPersistenceTrad::ReleaseReader();
        CurrentLanguage = saved;
    });
    CurrentLanguage = language;
    try {
        TVexlPersistenceTrad::SetPersistencePath(storeName);
        return TVexlPersistenceTrad::GetReader()->ReadValue(key, prop, def);
    } catch (const std::exception &e) {
        TraceLine(QStringLiteral("Traducere: ") + QString::fromUtf8(e.what()));
        return def;
    }
}

// Writes rows into the current language's store; shows the reason and answers False when it cannot
// (an unreadable store is never written over).
bool writeStore(const QString &storeName, const std::function<void(IVexlWriter *)> &rows, QObject *form = nullptr)
{
    const auto release = qScopeGuard([] { TVexlPersistenceTrad::ReleaseWriter(); });
    try {
        // The folder may not exist yet for a language translated for the first time; mkpath does
        // nothing when it is already there.
        QDir().mkpath(MultilangLanguageFolder(CurrentLanguage));
        TVexlPersistenceTrad::SetPersistencePath(storeName);
        IVexlWriter *w = TVexlPersistenceTrad::GetWriter();
        // The form is lent the writer while the rows are written. Both the normal path and the
        // catch clear it again, because the guard releases the writer on return and the form would
        // be left with a stale pointer. A null form, or one of another class, is passed over by
        // the cast.
        if (auto *f = qobject_cast<TVexlForm *>(form))
            f->CurrentWriterT = w;
        rows(w);
        // Flushed inside the try, so a failure to write the file is shown and answered with false
        // just like a failure to open it. Callers rely on that answer to keep their dialog open or
        // their control unchanged.
        w->Flush();
        if (auto *f = qobject_cast<TVexlForm *>(form))
            f->CurrentWriterT = nullptr;
        return true;
    } catch (const std::exception &e) {
        if (auto *f = qobject_cast<TVexlForm *>(form))
            f->CurrentWriterT = nullptr;
        MessageDialog(QString::fromUtf8(e.what()), QString(), mtError, btn(mbOK), mbOK);
        return false;
    }
}

QString comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items.join(QLatin1Char('\n'));
}

// The inverse of comboItems, one item per line. clear() also empties the text typed into an
// editable combo, so that text is held and put back; a fixed list ends on its first item, whatever
// was chosen before. An empty string still gives one item, an empty one.
void setComboItems(QComboBox *combo, const QString &items)
{
    const QString current = combo->currentText();
    combo->clear();
    combo->addItems(items.split(QLatin1Char('\n')));
    if (combo->isEditable())
        combo->setCurrentText(current);
}

// The order of the tests matters: a TVexlForm is asked for its own Caption even when it is also a
// window, and the interface comes last. setCaptionOf follows the same order, so a text goes back
// to the place it was read from. An object that fits none of them gives an empty string.
QString captionOf(const QObject *c)
{
    if (auto *f = qobject_cast<const TVexlForm *>(c))
        return f->Caption();
    if (auto *w = qobject_cast<const QWidget *>(c); w && w->isWindow())
        return w->windowTitle();
    const auto *captioned = dynamic_cast<const IVexlCaptioned *>(c);
    return captioned ? captioned->Caption() : QString();
}

void setCaptionOf(QObject *c, const QString &value)
{
    if (auto *f = qobject_cast<TVexlForm *>(c))
        f->SetCaption(value);
    else if (auto *w = qobject_cast<QWidget *>(c); w && w->isWindow())
        w->setWindowTitle(value);
    else if (auto *captioned = dynamic_cast<IVexlCaptioned *>(c))
        captioned->SetCaption(value);
}

// The store key a control's property goes under.
QString propertyKey(const QObject *component, int prop, const QString &itemKey)
{
    // For a combo named CbTip, property 3 gives "CbTip.PickList", whatever the item key. Otherwise
    // an item key of 5 gives "Item.5", and without one the key is the object's name.
    if (qobject_cast<const QComboBox *>(component) && prop == 3)
        return component->objectName() + QStringLiteral(".PickList");
    if (!itemKey.isEmpty())
        return QStringLiteral("Item.") + itemKey;
    return component->objectName();
}

// Shows the one-property dialog and returns true when the user answered OK and, if store is set,
// the writing succeeded. With every false answer newText still holds the text passed in, so a
// caller may use it without testing the result.
bool editProperty(QObject *component, int prop, const QString &text, QString &newText, const QString &key,
                  bool store, bool readTranslation)
{
    newText = text;
    QWidget *form = TranslationOwnerForm(component);
    // An empty text has nothing to translate, and without an owning form there is no store to
    // name. Both end here before a dialog opens.
    if (text.isEmpty() || !form || prop < 1 || prop > 3)
        return false;
    const QString formaName = TranslationStoreName(form);
    // A text with no Romanian entry in the store falls back to the one the control shows now.
    const QString source = readStoreValue(SourceLanguage, formaName, key, prop, text);
    QString translation = text;
    // Without readTranslation the right-hand memo starts from the control's present text. With it
    // the stored translation is read, and the Romanian source stands in when there is none.
    if (readTranslation)
        translation = readStoreValue(CurrentLanguage, formaName, key, prop, source);

    std::unique_ptr<TFrmVexlTrad> dlg(new TFrmVexlTrad(form));
    dlg->PName->setText(key + QLatin1Char('.') + QLatin1String(propName(prop)));
    dlg->Memo->setPlainText(source);
    dlg->MemoT->setPlainText(translation);
    if (ExecTranslationDialog(dlg.get()) != mrOk)
        return false;
    const QString answer = dlg->MemoT->toPlainText();
    if (store) {
        if (!writeStore(formaName, [&](IVexlWriter *w) { w->WriteProperty(key, prop, answer); }, form))
            return false; // nothing was stored: the control keeps its text
        // Comes after the store was written, so a failed save leaves the lexicon alone too. An
        // answer left as it was offered is not passed on.
        if (LocalLexicon && answer != translation)
            LocalLexicon->Write(source, answer);
    }
    newText = answer;
    return true;
}

// Edits a property and puts the answer back through set.
void editAndSet(QObject *c, int prop, const QString &text, const std::function<void(const QString &)> &set,
                const QString &key = QString(), bool readTranslation = false)
{
    // set runs after a confirmed and stored answer; on a cancel or a failed write the control is
    // not touched.
    QString nt;
    if (editProperty(c, prop, text, nt, key.isEmpty() ? propertyKey(c, prop, QString()) : key, true, readTranslation))
        set(nt);
}

TVexlGlassButton *editorButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new TVexlGlassButton(parent);
    b->setObjectName(name);
    b->SetCaption(caption);
    return b;
}

QList<TextModule *> existingTextModules()
{
    QList<TextModule *> out;
    // The casts give the list one common element type, since the globals are of different classes.
    // Modules that were not created are null and are left out.
    for (TextModule *m : {static_cast<TextModule *>(MLCtrl32), static_cast<TextModule *>(Ml), static_cast<TextModule *>(Ml1),
                          static_cast<TextModule *>(Ml2), static_cast<TextModule *>(Ml3), static_cast<TextModule *>(Ml4),
                          static_cast<TextModule *>(Ml5)})
        if (m)
            out << m;
    return out;
}
} // namespace

// ---------------------------------------------------------------- entry points

void SetTranslationDialogRunner(TranslationDialogRunner runner)
{
    g_runner = std::move(runner);
}

// Single way of running the editors: the result is the runner's when one is installed and the
// modal result otherwise. A null dialog gives 0, which callers here treat as not OK.
int ExecTranslationDialog(QDialog *dialog)
{
    if (!dialog)
        return 0;
    if (g_runner) {
        dialog->show(); // the editors fill themselves when shown
        return g_runner(dialog);
    }
    return dialog->exec();
}

void InstallTranslationEditors()
{
    SetEditControlTranslationHook(&EditControlTranslationImpl);
}

// The search starts at the parent, so a component is never its own owner: a window without a
// parent gives null, and EditControlTranslationImpl has to allow for that case. The nearest match
// wins, which gives a search form inside the main window its own store.
QWidget *TranslationOwnerForm(const QObject *component)
{
    // A search form keeps its own store also while it is shown inside the main window.
    for (QObject *o = component ? component->parent() : nullptr; o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o); w && (w->isWindow() || dynamic_cast<const IVexlSearchFormStore *>(w)))
            return w;
    return nullptr;
}

// Names the store, while TranslationCaptionKey names the caption's entry inside it. For a search
// form the two come from different view names; for another form both are the object name, so the
// caption of FrmX lies in store FrmX under the key FrmX.
QString TranslationStoreName(const QObject *form)
{
    if (auto *search = dynamic_cast<const IVexlSearchFormStore *>(form))
        return search->ViewModuleName();
    return form ? form->objectName() : QString();
}

QString TranslationCaptionKey(const QObject *form)
{
    if (auto *search = dynamic_cast<const IVexlSearchFormStore *>(form))
        return search->ViewTextsName();
    return form ? form->objectName() : QString();
}

// Column titles inside a search form are keyed by the view's text name, whatever the grid is
// called. In other forms the grid's own name is used.
QString GridTitleKeyName(const QObject *grid)
{
    if (auto *search = dynamic_cast<const IVexlSearchFormStore *>(TranslationOwnerForm(grid)))
        return search->ViewTextsName();
    return grid ? grid->objectName() : QString();
}

bool EditPropertyTranslation(QObject *component, int prop, const QString &text, QString &newText, const QString &itemKey,
                             bool store)
{
    if (!component) {
        newText = text;
        return false;
    }
    // A combo's pick list opens with its stored translation; the other properties open with the
    // text handed in.
    const bool pickList = qobject_cast<QComboBox *>(component) && prop == 3;
    return editProperty(component, prop, text, newText, propertyKey(component, prop, itemKey), store, pickList);
}

// Tries the classes one after another and stops at the first match. Because the casts accept
// derived classes too, special classes have to stand before their bases: TVexlDBActiveCombo before
// QComboBox, and QCheckBox before QAbstractButton. A new class belongs above the base it derives
// from. A control that matches nothing is left alone.
void EditControlTranslationImpl(QObject *control)
{
    if (!control)
        return;
    auto *widget = qobject_cast<QWidget *>(control);
    QWidget *owner = TranslationOwnerForm(control);

    // The main window: the list of all its texts, then the window translated again.
    if (auto *main = qobject_cast<TVexlMainWnd *>(control)) {
        {
            std::unique_ptr<TVexlTradTextFrm> frm(new TVexlTradTextFrm(main));
            frm->FormOwner = main;
            ExecTranslationDialog(frm.get());
        }
        if (main->MainActionManager) {
            main->SolveComponents(false, main->MainActionManager);
            for (QAction *a : main->MainActionManager->Actions())
                main->SolveComponents(false, a);
        }
        main->ResetLang();
        main->update();
        return;
    }
    // A missing owner is accepted for a window, which has no parent to search; for the rest it
    // means there is no store to write to.
    if (!owner && !(widget && widget->isWindow())) {
        MessageDialog(QStringLiteral("VX_EditForm = nil!"), QString(), mtError, btn(mbOK), mbOK);
        return;
    }
    // A control that bears its form's name stands for the form, so the form's caption is edited,
    // under the caption key.
    if (owner && owner->objectName() == control->objectName()) {
        editAndSet(control, 1, captionOf(owner), [owner](const QString &t) { setCaptionOf(owner, t); },
                   TranslationCaptionKey(owner));
        return;
    }

    // The cast only asks whether the control offers the interface. TFrmTradGrid receives the plain
    // object and makes the same cast itself, through grid().
    if (auto *grid = dynamic_cast<IVexlGridTranslation *>(control)) {
        Q_UNUSED(grid);
        std::unique_ptr<TFrmTradGrid> frm(new TFrmTradGrid(owner));
        frm->GridOrig = control;
        ExecTranslationDialog(frm.get());
        return;
    }
    if (auto *combo = qobject_cast<TVexlDBActiveCombo *>(control)) {
        // The kept original items are emptied before the list is replaced. RefreshFromField has to
        // come last, because refilling the list loses the current choice.
        editAndSet(control, 3, combo->OrigItemsText(), [combo](const QString &t) {
            combo->SetOrigItemsText(QString());
            setComboItems(combo, t);
            combo->RefreshFromField();
        }, control->objectName() + QStringLiteral(".PickList"), true);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // An editable combo gets two dialogs in a row, and cancelling the first does not stop the
        // second. An empty typed text opens none, since editProperty returns at once.
        editAndSet(control, 3, comboItems(combo), [combo](const QString &t) { setComboItems(combo, t); },
                   control->objectName() + QStringLiteral(".PickList"), true);
        // The typed text has its own key, the one the form's translation reads.
        if (combo->isEditable())
            editAndSet(control, 3, combo->currentText(), [combo](const QString &t) { combo->setCurrentText(t); },
                       control->objectName());
        return;
    }
    if (auto *check = qobject_cast<QCheckBox *>(control)) {
        editAndSet(control, 1, check->text(), [check](const QString &t) { check->setText(t); });
        return;
    }
    // The items travel as one text with a line for each. A line added or taken away in the answer
    // changes the number of items.
    if (auto *radios = qobject_cast<TVexlCustomRadioGroup *>(control)) {
        editAndSet(control, 3, radios->Items().join(QLatin1Char('\n')),
                   [radios](const QString &t) { radios->SetItems(t.split(QLatin1Char('\n'))); });
        return;
    }
    if (auto *action = qobject_cast<QAction *>(control)) {
        editAndSet(control, 1, action->text(), [action](const QString &t) { action->setText(t); });
        return;
    }
    if (auto *bar = qobject_cast<TVexlTitleBar *>(control)) {
        // A title bar opens the list of its whole form's texts, not just its caption. The dialog
        // is destroyed before the form is translated again, which also happens after a cancel.
        QWidget *form = owner ? owner : bar->window();
        std::unique_ptr<TVexlTradTextFrm> frm(new TVexlTradTextFrm(form));
        frm->FormOwner = form;
        ExecTranslationDialog(frm.get());
        frm.reset();
        if (auto *f = qobject_cast<TVexlForm *>(form))
            f->Retranslate();
        return;
    }
    if (auto *active = qobject_cast<TVexlActiveLabel *>(control)) {
        editAndSet(control, 1, active->Caption(), [active](const QString &t) { active->SetCaption(t); });
        return;
    }
    if (auto *info = qobject_cast<TVexlFmtLabel *>(control)) {
        editAndSet(control, 1, info->text(), [info](const QString &t) { info->SetCaption(t); });
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(control)) {
        editAndSet(control, 1, label->text(), [label](const QString &t) { label->setText(t); });
        return;
    }
    if (auto *panel = qobject_cast<TVexlPanel *>(control)) {
        editAndSet(control, 1, panel->Caption(), [panel](const QString &t) { panel->SetCaption(t); });
        return;
    }
    if (auto *sheet = qobject_cast<TVexlTabSheet *>(control)) {
        editAndSet(control, 1, sheet->Caption(), [sheet](const QString &t) { sheet->SetCaption(t); });
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        // A TVexlPushButtonBase is read and written through its own Caption, another button
        // through Qt's text. The caption and the hint are asked for in two dialogs, and an empty
        // one of the two is passed over.
        auto *vb = qobject_cast<TVexlPushButtonBase *>(button);
        editAndSet(control, 1, vb ? vb->Caption() : button->text(), [button, vb](const QString &t) {
            if (vb)
                vb->SetCaption(t);
            else
                button->setText(t);
        });
        editAndSet(control, 2, button->toolTip(), [button](const QString &t) { button->setToolTip(t); });
        return;
    }
    if (auto *menuBar = qobject_cast<TVexlActionMainMenuBar *>(control)) {
        // Outside a TVexlMainWnd there is no menu tree to build, and the request ends here.
        auto *main = qobject_cast<TVexlMainWnd *>(menuBar->window());
        if (!main)
            return;
        if (TTreeHolder *side = main->MenuTreeHolder) {
            side->MenuTree->clear();
            side->MakeTree();
        }
        std::unique_ptr<TTreeHolder> holder(new TTreeHolder(main));
        holder->ShowTreeHolder([main](QTreeWidget *tree) { main->MakeMenuTreeLexicon(tree); });
        return;
    }
}

// ---------------------------------------------------------------- lexicon

bool IsLexiconSkippedText(const QString &s)
{
    static const QStringList skipped{QStringLiteral("-"), QStringLiteral("!"), QStringLiteral("'"), QStringLiteral("?"),
                                     QStringLiteral("\""), QStringLiteral("#"), QStringLiteral("%"), QStringLiteral("%="),
                                     QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral("|"), QStringLiteral("^"),
                                     QStringLiteral("||"), QStringLiteral("@"), QStringLiteral("~>"), QStringLiteral(">"),
                                     QStringLiteral("<"), QStringLiteral(">>"), QStringLiteral("<<")};
    // The marks are compared with the whole text: "-" is skipped, while "- total" is kept. Numbers
    // are skipped as well, so "12,5" makes no lexicon entry.
    return s.isEmpty() || s.contains(QLatin1String("[SHOWRECORD]")) || skipped.contains(s) || isNumberText(s);
}

// Accepts a translated pick list if it still fits the source line by line, and otherwise returns
// the source. With the source line "A==Activ", p is 1: "A==Active" has the same "A" before the
// "==" and passes, while "X==Active" sends back the whole source. Lines without "==" are free text
// and are not compared. Carriage returns are left out of the comparison, but the translation is
// returned as it came.
QString PickListLexiconText(const QString &source, const QString &translation)
{
    const auto lines = [](QString s) {
        s.remove(QLatin1Char('\r'));
        return s.split(QLatin1Char('\n'));
    };
    const QStringList s = lines(source);
    const QStringList t = lines(translation);
    if (s.size() != t.size())
        return source;
    for (int i = 0; i < s.size(); ++i) {
        const int p = s[i].indexOf(QLatin1String("=="));
        if (p < 0)
            continue;
        // A code before "==" is data, not text: a translation that changed it is not taken.
        if (t[i].mid(p, 2) != QLatin1String("==") || s[i].left(p) != t[i].left(p))
            return source;
    }
    return translation;
}

// Hands proc the current language's lexicon, which lies in the Romanian folder: for EN the name is
// Lexicon_EN.FDS. The answer is false when there is no proc or the file could not be loaded, and
// in that case proc was not called. The lexicon lives for the length of the call, so proc must
// copy what it wants to keep.
bool RunWithLexicon(const TLexiconProc &proc, QObject *form)
{
    if (!proc)
        return false;
    const QString name = QStringLiteral("Lexicon_") + CurrentLanguage;
    const QString path = FindFileNoCase(MultilangLanguageFolder(SourceLanguage), name + QStringLiteral(".FDS"));
    // Loaded just to learn the status and the reason to show; its rows are not used, and the
    // TVexlLexicon below is built from the name.
    TableFileData probe;
    const StoreLoadResult r = QFileInfo::exists(path) ? LoadStoreFile(path, {QStringLiteral("Key"), QStringLiteral("Text")}, probe)
                                                      : StoreLoadResult{};
    if (r.status != StoreLoadStatus::Loaded) {
        const QString why = r.status == StoreLoadStatus::Missing ? QStringLiteral("lipseste") : r.error;
        MessageDialog(QStringLiteral("Nu pot incarca lexiconul %1: %2").arg(QDir::toNativeSeparators(path), why), QString(),
                      mtError, btn(mbOK), mbOK);
        return false;
    }
    const TVexlLexicon lexicon(SourceLanguage, name, false, false);
    proc(form, lexicon);
    return true;
}

// Pairs each Romanian text with the translation stored under the same object and property, over
// the stores of the Romanian folder, and writes the pairs as a new lexicon. Nothing reaches the
// file before the Flush at the end. The answer is false when the current language is Romanian
// itself, when the user declines or stops, and when a store cannot be read or the result cannot be
// written.
bool GenerateLexicon()
{
    if (isSourceLanguage(CurrentLanguage))
        return false;
    if (MessageDialog(QStringLiteral("Refaci lexiconul?"), QString(), mtWarning, mbYesNo, mbNo) != mrYes)
        return false;
    const QString roFolder = MultilangLanguageFolder(SourceLanguage);
    QStringList files;
    for (const QString &n : QDir(roFolder).entryList({QStringLiteral("*.FDS")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (!n.startsWith(QLatin1Char('.')))
            files << n;
    OpenProgress(nullptr, nullptr, nullptr, QStringLiteral("Generare lexicon"), true);
    const auto close = qScopeGuard([] { CloseProgress(); });
    SetProgress(QStringLiteral("Parcurgere foldere"), 0, int(files.size()), QStringLiteral(" "));

    TVexlLexicon lexicon(SourceLanguage, QStringLiteral("Lexicon_") + CurrentLanguage, true, true);
    const QStringList fields{QStringLiteral("Obj"), QStringLiteral("Prop"), QStringLiteral("Trad")};
    for (const QString &file : files) {
        // A false answer counts as the user's stop only while the progress window is open; without
        // the window the work goes on.
        if (!StepProgress(file) && ProgressWindowOpen())
            return false; // stopped: nothing saved
        // The lexicons lie in the folder being read and are the product of this work, so they are
        // not taken as input.
        if (file.toUpper().startsWith(QLatin1String("LEXICON")))
            continue;
        const QString langPath = FindFileNoCase(MultilangLanguageFolder(CurrentLanguage), file);
        TableFileData lang, ro;
        const StoreLoadResult lr = LoadStoreFile(langPath, fields, lang);
        // The Romanian store is read only after the translated one was loaded, so at most one of
        // the two results carries the reason to show. A store missing in the current language ends
        // the run; it is not passed over.
        const StoreLoadResult rr = lr.status == StoreLoadStatus::Loaded ? LoadStoreFile(FindFileNoCase(roFolder, file), fields, ro)
                                                                        : StoreLoadResult{};
        if (lr.status != StoreLoadStatus::Loaded || rr.status != StoreLoadStatus::Loaded) {
            const StoreLoadResult &bad = lr.status != StoreLoadStatus::Loaded ? lr : rr;
            const QString why = bad.status == StoreLoadStatus::Missing ? QStringLiteral("lipseste") : bad.error;
            MessageDialog(QStringLiteral("Generare lexicon: %1 - %2").arg(file, why), QString(), mtError, btn(mbOK), mbOK);
            return false;
        }
        // The property is part of the key because a button's caption and hint share one object
        // name. If a pair occurs twice, the later row replaces the earlier.
        QHash<QPair<QString, int>, QString> translated;
        {
            const int o = lang.fieldIndex(QStringLiteral("Obj")), p = lang.fieldIndex(QStringLiteral("Prop")),
                      t = lang.fieldIndex(QStringLiteral("Trad"));
            for (const QVariantList &row : lang.rows)
                translated.insert({row.value(o).toString(), row.value(p).toInt()}, row.value(t).toString());
        }
        // Field places are looked up again for this table, so the two stores need not have their
        // columns in the same order.
        const int o = ro.fieldIndex(QStringLiteral("Obj")), p = ro.fieldIndex(QStringLiteral("Prop")),
                  t = ro.fieldIndex(QStringLiteral("Trad"));
        for (const QVariantList &row : ro.rows) {
            const QString obj = row.value(o).toString();
            const QString s = row.value(t).toString();
            if (obj.isEmpty() || IsLexiconSkippedText(s))
                continue;
            const auto it = translated.constFind({obj, row.value(p).toInt()});
            if (it == translated.constEnd())
                continue;
            // Pick lists are recognised by their key, which covers both "Name.PickList" of a combo
            // and "Grid.PickList.Field" of a grid. A list that no longer fits its source is
            // entered with the source as its own translation.
            QString tr = it.value();
            if (obj.contains(QLatin1String(".PickList")))
                tr = PickListLexiconText(s, tr);
            lexicon.Write(s, tr);
        }
    }
    try {
        lexicon.Flush(true);
    } catch (const std::exception &e) {
        MessageDialog(QString::fromUtf8(e.what()), QString(), mtError, btn(mbOK), mbOK);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- one property

TFrmVexlTrad::TFrmVexlTrad(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("FrmVexlTrad"));
    SetCaption(QStringLiteral("Object translation"));
    // Positions are fixed and count from the client area's corner. The buttons are 90 wide and
    // start 96 apart, which leaves gaps of 6.
    const QRect area = ClientArea();
    auto *pname = new TVexlPanel(this);
    pname->setObjectName(QStringLiteral("PName"));
    pname->setGeometry(area.left(), area.top(), 460, 24);
    PName = new QLabel(pname);
    PName->setGeometry(4, 2, 452, 20);
    P1 = new TVexlPanel(this);
    P1->setObjectName(QStringLiteral("P1"));
    P1->setGeometry(area.left(), area.top() + 26, 460, 200);
    Memo = new QPlainTextEdit(P1);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setGeometry(0, 0, 228, 200);
    MemoT = new QPlainTextEdit(P1);
    MemoT->setObjectName(QStringLiteral("MemoT"));
    MemoT->setGeometry(232, 0, 228, 200);
    BTrad = editorButton(this, QStringLiteral("BTrad"), QStringLiteral("Lexicon"));
    BOk = editorButton(this, QStringLiteral("BOk"), QStringLiteral("OK"));
    BCancel = editorButton(this, QStringLiteral("BCancel"), QStringLiteral("Renunt"));
    BCancel->SetCancel(true); // answers Esc
    int x = area.left();
    for (TVexlGlassButton *b : {BTrad, BOk, BCancel}) {
        b->setGeometry(x, area.top() + 232, 90, 32);
        x += 96;
    }
    resize(area.left() * 2 + 470, area.top() + 280);
    connect(BTrad, &QAbstractButton::clicked, this, [this] { BTradClick(); });
    // OK only ends the dialog. The caller fills the label and both memos beforehand, then reads
    // MemoT and stores the answer, so cancelling needs nothing undone.
    connect(BOk, &QAbstractButton::clicked, this, [this] { done(mrOk); });
    connect(BCancel, &QAbstractButton::clicked, this, [this] { done(mrCancel); });
}

// Looks up the source text, not what stands in the translation. A match replaces the contents of
// MemoT; without one they stay, and nothing is stored before OK.
void TFrmVexlTrad::BTradClick()
{
    RunWithLexicon(
        [this](QObject *, const TVexlLexicon &lexicon) {
            const QString key = LexiconKey(Memo->toPlainText());
            const auto it = lexicon.LexTbl.constFind(key);
            if (!key.isEmpty() && it != lexicon.LexTbl.constEnd())
                MemoT->setPlainText(it.value());
        },
        this);
}

void TFrmVexlTrad::DoShow()
{
    TVexlDBEditForm::DoShow();
    MemoT->setFocus();
}

// ---------------------------------------------------------------- texts list

TVexlTradTextFrm::TVexlTradTextFrm(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("VexlTradTextFrm"));
    SetCaption(QStringLiteral("Traducere texte"));
    PName = new QLabel(this);
    PName->setObjectName(QStringLiteral("PName"));
    P1 = new TVexlPanel(this);
    P1->setObjectName(QStringLiteral("P1"));
    P2 = new TVexlPanel(this);
    P2->setObjectName(QStringLiteral("P2"));
    PFenta = new TVexlPanel(this);
    PFenta->setObjectName(QStringLiteral("PFenta"));
    // CD as the grid shows it, a record per row; Obj is the row's place in CD.
    CDTable = new TVexlMemTable(this);
    CDTable->setObjectName(QStringLiteral("CD"));
    CDTable->FieldDefs = {{QStringLiteral("Name"), TFieldType::String, 100}, {QStringLiteral("Obj"), TFieldType::Integer},
                          {QStringLiteral("Text"), TFieldType::String, 3000}, {QStringLiteral("Trad"), TFieldType::String, 3000},
                          {QStringLiteral("Type"), TFieldType::Integer}};
    CDTable->CreateDataSet();
    DSCD = new TVexlDataSource(this);
    DSCD->setObjectName(QStringLiteral("DSCD"));
    DSCD->SetDataSet(CDTable);
    Grid = CreateEditorGrid(this);
    {
        IVexlEditorGrid *grid = EditGrid();
        grid->SetDataSource(DSCD);
        grid->SetFixedRows();
        // The order fixes the column numbers used elsewhere: 0 is Name, 1 is Text and 2 is Trad,
        // the one column left open for typing.
        for (const char *f : {"Name", "Text", "Trad"})
            grid->AddColumn(QString::fromLatin1(f), QString::fromLatin1(f));
        grid->SetColumnReadOnly(0, true);
        grid->SetColumnReadOnly(1, true);
        grid->SetColumnEditButton(0);
        grid->SetOnEditButton([this](int) { GridEditButtonClick(CurrentRow()); });
    }
    PickLabel = new QLabel(QStringLiteral("Lista de alegere valori din coloana curenta"), this);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    MemoT = new QPlainTextEdit(this);
    MemoT->setObjectName(QStringLiteral("MemoT"));
    BTrad = editorButton(this, QStringLiteral("BTrad"), QStringLiteral("Lexicon"));
    BGenLex = editorButton(this, QStringLiteral("BGenLex"), QStringLiteral("Refac lexicon"));
    BOk = editorButton(this, QStringLiteral("BOk"), QStringLiteral("OK"));
    auto *cancel = editorButton(this, QStringLiteral("BCancel"), QStringLiteral("Renunt"));
    cancel->SetCancel(true); // answers Esc
    // Comes after the children are created, because resizeEvent places them without null tests.
    resize(900, 600);

    // m_filling is raised while the code itself moves through the table or fills the memos.
    // Without it each such write would call these handlers, which write to the other side in turn,
    // and the grid and the memo would keep answering one another.
    CDTable->AfterScroll = [this](TVexlDataSet *) {
        if (!m_filling)
            rowChanged();
    };
    // Rows that open another editor keep no translation of their own.
    CDTable->BeforePost = [this](TVexlDataSet *) {
        const int row = CurrentRow();
        if (!m_filling && row >= 0 && (CD[row].Type == 4 || CD[row].Type == 6))
            CDTable->FieldByName(QStringLiteral("Trad"))->SetAsString(CD[row].Trad);
    };
    // The way from the grid to the memo: the posted text goes into CD, which is what gets saved,
    // and from there into MemoT.
    CDTable->AfterPost = [this](TVexlDataSet *) {
        const int row = CurrentRow();
        if (m_filling || row < 0)
            return;
        CD[row].Trad = CDTable->FieldByName(QStringLiteral("Trad"))->AsString();
        m_filling = true;
        MemoT->setPlainText(CD[row].Trad);
        m_filling = false;
    };
    // The way from the memo to the grid, taken at each keystroke. The post runs with m_filling
    // raised, so AfterPost does not set the memo's text again, which would throw the cursor back
    // to the start while the user types.
    connect(MemoT, &QPlainTextEdit::textChanged, this, [this] {
        const int row = CurrentRow();
        if (m_filling || row < 0 || CD[row].Type == 4 || CD[row].Type == 6)
            return;
        CD[row].Trad = MemoT->toPlainText();
        m_filling = true;
        CDTable->Edit();
        CDTable->FieldByName(QStringLiteral("Trad"))->SetAsString(CD[row].Trad);
        CDTable->Post();
        m_filling = false;
    });
    connect(BTrad, &QAbstractButton::clicked, this, [this] { BTradClick(); });
    connect(BGenLex, &QAbstractButton::clicked, this, [] { GenerateLexicon(); });
    connect(BOk, &QAbstractButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { done(mrCancel); });
}

// The grid lets go of CD before the table goes.
TVexlTradTextFrm::~TVexlTradTextFrm() { DSCD->SetDataSet(nullptr); }

// No FormOwner is set here, so BuildList takes the store name from FNAme. Both strings are copied
// back whatever the result.
int TVexlTradTextFrm::Execute(bool before, QString &aFPath, QString &aFName)
{
    std::unique_ptr<TVexlTradTextFrm> frm(new TVexlTradTextFrm());
    frm->FNAme = aFName;
    frm->FPath = aFPath;
    frm->Modificat = !before;
    const int result = ExecTranslationDialog(frm.get());
    aFPath = frm->FPath;
    aFName = frm->FNAme;
    return result;
}

// Without a name there is no key to store the text under, and texts that are bare marks or
// integers need no translation: "12" is dropped, "12 buc" is kept. Callers therefore pass in what
// a control holds, empty hints included.
void TVexlTradTextFrm::addRow(const QString &name, QObject *obj, int type, const QString &text)
{
    if (name.isEmpty() || text.isEmpty() || text == QLatin1String("...") || text == QLatin1String("=") ||
        text == QLatin1String("%") || text == QLatin1String("-") || isIntegerText(text))
        return;
    TTradTextRow r;
    r.Name = name;
    r.Obj = obj;
    r.Type = type;
    r.TextOrig = text;
    CD.append(r);
}

// Collects the texts in three steps: the form's components give the rows, the Romanian store gives
// Text, and the current language's store gives Trad. The rows live in CD; the table is filled from
// it at the end and is a view of it.
void TVexlTradTextFrm::BuildList()
{
    m_built = true;
    FormaName = FormOwner ? TranslationStoreName(FormOwner) : FNAme;
    OpenProgress(nullptr, nullptr, nullptr, QStringLiteral("Pregatesc forma pentru traducere texte"), false);
    const auto close = qScopeGuard([] { CloseProgress(); });
    CD.clear();
    // A search form standing inside the main window is a form too.
    if (auto *form = qobject_cast<QWidget *>(FormOwner.data()); form && (form->isWindow() || qobject_cast<TVexlForm *>(form)))
        addRow(TranslationCaptionKey(form), form, 1, captionOf(form));
    QList<QObject *> components;
    if (FormOwner) {
        // findChildren goes down through nested windows and search forms as well. Their components
        // have another owner and thus another store, so they are left out, and so is this editor,
        // which can itself be a child of the form.
        for (QObject *c : FormOwner->findChildren<QObject *>()) {
            if (c == this || TranslationOwnerForm(c) != FormOwner.data()) {
                // a text module has no window: its texts are its own
                if (!qobject_cast<TextModule *>(FormOwner.data()) || c->parent() != FormOwner.data())
                    continue;
            }
            components << c;
        }
    }
    SetProgress(QStringLiteral("Parcurgere componente"), 0, int(components.size()), QStringLiteral(" "));
    // Types 1, 2 and 3 are the property numbers used in the store. Type 4 marks a grid and 6 a
    // text module: such rows open an editor of their own and have no translation read for them.
    // The tests run from special to general classes, as in EditControlTranslationImpl.
    for (QObject *c : components) {
        StepProgress(c->objectName());
        const QString n = c->objectName();
        if (auto *t = qobject_cast<TmlText *>(c))
            addRow(n, c, 3, t->Text());
        else if (auto *combo = qobject_cast<QComboBox *>(c))
            addRow(n + QStringLiteral(".PickList"), c, 3, comboItems(combo));
        else if (auto *check = qobject_cast<QCheckBox *>(c))
            addRow(n, c, 1, check->text());
        else if (auto *radios = qobject_cast<TVexlCustomRadioGroup *>(c))
            addRow(n, c, 3, radios->Items().join(QLatin1Char('\n')));
        else if (auto *a = qobject_cast<QAction *>(c))
            addRow(n, c, 1, a->text());
        else if (auto *active = qobject_cast<TVexlActiveLabel *>(c))
            addRow(n, c, 1, active->Caption());
        else if (auto *label = qobject_cast<QLabel *>(c))
            addRow(n, c, 1, label->text());
        else if (dynamic_cast<IVexlGridTranslation *>(c))
            addRow(n, c, 4, n);
        else if (auto *b = qobject_cast<QAbstractButton *>(c)) {
            auto *vb = qobject_cast<TVexlPushButtonBase *>(b);
            // One button can give two rows with the same name, told apart by type 1 and type 2.
            addRow(n, c, 1, vb ? vb->Caption() : b->text());
            addRow(n, c, 2, b->toolTip());
        } else if (auto *sheet = qobject_cast<TVexlTabSheet *>(c))
            addRow(n, c, 1, sheet->Caption());
    }
    if (auto *main = qobject_cast<TVexlMainWnd *>(FormOwner.data());
        main && !main->objectName().startsWith(QLatin1String("ML"), Qt::CaseInsensitive))
        for (TextModule *m : existingTextModules())
            addRow(m->objectName(), m, 6, QStringLiteral("Mess"));

    // The Romanian texts, then the translations of the current language.
    const QString saved = CurrentLanguage;
    {
        // The guard ends with this block, so the second pass already runs in the user's language
        // and with a reader of its own.
        const auto restore = qScopeGuard([&] {
            TVexlPersistenceTrad::ReleaseReader();
            CurrentLanguage = saved;
        });
        CurrentLanguage = SourceLanguage;
        IVexlReader *reader = nullptr;
        try {
            TVexlPersistenceTrad::SetPersistencePath(FormaName);
            reader = TVexlPersistenceTrad::GetReader();
        } catch (const std::exception &e) {
            // A failure is only traced, because the rows can still show the texts the controls
            // hold. In the second pass the same failure is shown to the user, since the
            // translations would then all look empty.
            TraceLine(QStringLiteral("Traducere texte: ") + QString::fromUtf8(e.what()));
        }
        for (TTradTextRow &r : CD) {
            if (r.Type == 4 || r.Type == 6)
                r.Text = QStringLiteral("Press to translate");
            else
                r.Text = reader ? reader->ReadValue(r.Name, r.Type, r.Text) : r.Text;
            // Neither the store nor the row had a text, so the one found in the control serves as
            // the source.
            if (r.Text.isEmpty())
                r.Text = r.TextOrig;
        }
    }
    {
        const auto release = qScopeGuard([] { TVexlPersistenceTrad::ReleaseReader(); });
        IVexlReader *reader = nullptr;
        try {
            TVexlPersistenceTrad::SetPersistencePath(FormaName);
            reader = TVexlPersistenceTrad::GetReader();
        } catch (const std::exception &e) {
            MessageDialog(QString::fromUtf8(e.what()), QString(), mtError, btn(mbOK), mbOK);
        }
        // The default is empty, so a text not yet translated shows as a blank. TradOrig keeps the
        // value as loaded, and SaveTranslations uses it to tell which rows changed.
        for (TTradTextRow &r : CD) {
            if (r.Type != 4 && r.Type != 6 && reader)
                r.Trad = reader->ReadValue(r.Name, r.Type, QString());
            r.TradOrig = r.Trad;
        }
    }
    showRows();
}

// Rebuilds the table from CD, so edits have to be in CD beforehand. The scroll handler is muted
// meanwhile, which is why the first row is then selected explicitly: that fills the memos. An
// empty list selects nothing.
void TVexlTradTextFrm::showRows()
{
    m_filling = true;
    CDTable->EmptyDataSet();
    for (int i = 0; i < CD.size(); ++i) {
        const TTradTextRow &r = CD[i];
        CDTable->Append();
        CDTable->FieldByName(QStringLiteral("Name"))->SetAsString(r.Name);
        CDTable->FieldByName(QStringLiteral("Obj"))->SetValue(i);
        CDTable->FieldByName(QStringLiteral("Text"))->SetAsString(r.Text);
        CDTable->FieldByName(QStringLiteral("Trad"))->SetAsString(r.Trad);
        CDTable->FieldByName(QStringLiteral("Type"))->SetValue(r.Type);
        CDTable->Post();
    }
    CDTable->First();
    m_filling = false;
    if (!CD.isEmpty())
        SetCurrentRow(0);
}

IVexlEditorGrid *TVexlTradTextFrm::EditGrid() const { return EditorGrid(Grid); }

// Goes through the Obj field instead of the record number, so the answer is the row's place in CD
// whatever order the table has. Without records, or with a number outside CD, it is -1, which the
// handlers take as nothing to do.
int TVexlTradTextFrm::CurrentRow() const
{
    if (!CDTable->Active() || CDTable->RecordCount() == 0)
        return -1;
    const int row = CDTable->FieldByName(QStringLiteral("Obj"))->AsInteger();
    return row >= 0 && row < CD.size() ? row : -1;
}

void TVexlTradTextFrm::SetCurrentRow(int row)
{
    if (row < 0 || row >= CD.size())
        return;
    // Posts an edit in progress while its own row is still current. m_filling is not raised yet,
    // so AfterPost still carries the typed text into CD before the move.
    CDTable->CheckBrowseMode();
    m_filling = true;
    CDTable->Locate(QStringLiteral("Obj"), QVariantList{row});
    m_filling = false;
    EditGrid()->SetSelectedColumn(2);
    // The scroll handler was muted during Locate, so the memos are filled here, once.
    rowChanged();
}

// Loads the current row into the memos. m_filling keeps MemoT's change signal from taking the
// loaded text for typing and posting it back.
void TVexlTradTextFrm::rowChanged()
{
    const int row = CurrentRow();
    if (row < 0 || row >= CD.size())
        return;
    m_filling = true;
    Memo->setPlainText(CD[row].Text);
    MemoT->setPlainText(CD[row].Trad);
    PName->setText(CD[row].Name);
    m_filling = false;
}

void TVexlTradTextFrm::GridEditButtonClick(int row)
{
    if (row < 0 || row >= CD.size())
        return;
    const TTradTextRow r = CD[row];
    if (r.Type == 4) {
        if (r.Obj)
            EditControlTranslationImpl(r.Obj);
    } else if (r.Type == 6) {
        // A text module becomes the FormOwner of a second list. It is no widget, so BuildList adds
        // no caption row and accepts the module's direct children as components.
        std::unique_ptr<TVexlTradTextFrm> frm(new TVexlTradTextFrm(this));
        frm->FormOwner = r.Obj;
        ExecTranslationDialog(frm.get());
    } else {
        MemoT->setFocus();
    }
}

void TVexlTradTextFrm::BTradClick()
{
    RunWithLexicon(
        [this](QObject *, const TVexlLexicon &lexicon) {
            // A match replaces the row's translation even when it already had one; rows without a
            // match keep theirs. Grids and text modules are left out, as their Text is just the
            // prompt to press.
            for (TTradTextRow &r : CD) {
                const QString key = LexiconKey(r.Text);
                const auto it = lexicon.LexTbl.constFind(key);
                if (!key.isEmpty() && it != lexicon.LexTbl.constEnd() && r.Type != 4 && r.Type != 6)
                    r.Trad = it.value();
            }
            // Read before showRows, which moves to the first row; afterwards the user is put back
            // where he stood.
            const int row = CurrentRow();
            showRows();
            if (row >= 0)
                SetCurrentRow(row);
        },
        this);
}

// Writes every row, changed or not, under its name and type. The lexicon follows only when the
// store was written, and receives just the rows whose translation differs from the one loaded.
bool TVexlTradTextFrm::SaveTranslations()
{
    const bool ok = writeStore(FormaName, [this](IVexlWriter *w) {
        for (const TTradTextRow &r : CD)
            w->WriteProperty(r.Name, r.Type, r.Trad);
    }, this);
    if (!ok)
        return false;
    if (LocalLexicon)
        for (const TTradTextRow &r : CD)
            if (r.Trad != r.TradOrig)
                LocalLexicon->Write(r.Text, r.Trad);
    // The texts of such a module are in use while the program runs, so it is translated again at
    // once.
    if (auto *module = qobject_cast<TextModule *>(FormOwner.data());
        module && module->objectName().toUpper().startsWith(QLatin1String("ML")))
        TranslateTextModule(module);
    return true;
}

void TVexlTradTextFrm::DoShow()
{
    TVexlDBEditForm::DoShow();
    // The list is built on the first show, after the caller has set FormOwner or FNAme. A later
    // show keeps the rows, with whatever was typed into them.
    if (!m_built) {
        BuildList();
        // The columns as the user left them in this editor, spread over the grid.
        EditGrid()->InitConfig(objectName());
        EditGrid()->ExpandToGridWidth();
    }
}

void TVexlTradTextFrm::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    const QRect area = ClientArea();
    const int top = area.top();
    PName->setGeometry(area.left(), top, area.width(), 22);
    // Heights are counted from the bottom. With top 0 and bottom 600, memoTop is 400: the grid
    // runs from 24 to 374, the label from 378 to 398, the memos from 400 to 550 and the buttons
    // from 560 to 592. On a low form the grid keeps at least 50.
    const int memoTop = area.bottom() - 200;
    Grid->setGeometry(area.left(), top + 24, area.width(), qMax(50, memoTop - top - 50));
    EditGrid()->ExpandToGridWidth(); // the columns fill the grid's width
    PickLabel->setGeometry(area.left(), memoTop - 22, area.width(), 20);
    Memo->setGeometry(area.left(), memoTop, area.width() / 2 - 2, 150);
    MemoT->setGeometry(area.left() + area.width() / 2 + 2, memoTop, area.width() / 2 - 2, 150);
    P1->setGeometry(area.left(), area.bottom() - 44, 200, 40);
    P2->setGeometry(area.right() - 200, area.bottom() - 44, 200, 40);
    // The spacer centres the buttons between the two side panels.
    PFenta->setGeometry(P1->x() + P1->width(), area.bottom() - 44, (PName->width() - P1->width() - P2->width()) / 2, 40);
    int x = PFenta->x() + PFenta->width();
    for (QAbstractButton *b : findChildren<TVexlGlassButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        b->setGeometry(x, area.bottom() - 40, 90, 32);
        x += 94;
    }
}

void TVexlTradTextFrm::done(int result)
{
    if (result == mrOk && CDTable->Active())
        CDTable->CheckBrowseMode(); // a translation still being typed counts
    if (result == mrOk && !SaveTranslations())
        return; // the store was not written: the editor stays open with its rows
    // A cancel comes straight here, with the store untouched and the typed rows dropped together
    // with the dialog.
    TVexlDBEditForm::done(result);
}

// ---------------------------------------------------------------- grid titles

TFrmTradGrid::TFrmTradGrid(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("FrmTradGrid"));
    SetCaption(QStringLiteral("Grid translate"));
    CDTable = new TVexlMemTable(this);
    CDTable->setObjectName(QStringLiteral("CD"));
    DSCD = new TVexlDataSource(this);
    DSCD->setObjectName(QStringLiteral("DSCD"));
    DSCD->SetDataSet(CDTable);
    Grid = CreateEditorGrid(this);
    EditGrid()->SetDataSource(DSCD);
    EditGrid()->SetFixedRows();
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    MemoT = new QPlainTextEdit(this);
    MemoT->setObjectName(QStringLiteral("MemoT"));
    BTrad = editorButton(this, QStringLiteral("BTrad"), QStringLiteral("Lexicon"));
    BGenLex = editorButton(this, QStringLiteral("BGenLex"), QStringLiteral("Refac lexicon"));
    BOk = editorButton(this, QStringLiteral("BOk"), QStringLiteral("OK"));
    auto *cancel = editorButton(this, QStringLiteral("BCancel"), QStringLiteral("Renunt"));
    cancel->SetCancel(true); // answers Esc
    const QRect area = ClientArea();
    Grid->setGeometry(area.left(), area.top(), 600, 90);
    Memo->setGeometry(area.left(), area.top() + 94, 298, 120);
    MemoT->setGeometry(area.left() + 302, area.top() + 94, 298, 120);
    int x = area.left();
    for (TVexlGlassButton *b : {BTrad, BGenLex, BOk, cancel}) {
        b->setGeometry(x, area.top() + 220, 90, 32);
        x += 94;
    }
    resize(area.left() * 2 + 610, area.top() + 262);

    // The cell the user stands on shows its column's pick lists; what is typed into the translated
    // titles comes back into CD, and the Romanian row and the rows' count stay as built.
    EditGrid()->SetOnColumnEnter([this](int column) { SelectCell(CDTable->RecNo() - 1, column); });
    // Record numbers start at 1 and the rows of CD at 0, hence the subtraction. Record 1 is the
    // Romanian row and record 2 the translated one.
    CDTable->AfterScroll = [this](TVexlDataSet *) {
        if (!m_filling)
            SelectCell(CDTable->RecNo() - 1, EditGrid()->SelectedColumn());
    };
    // The exception stops the edit before it begins. m_filling lets the editor's own writes
    // through, which showRow depends on.
    CDTable->BeforeEdit = [this](TVexlDataSet *) {
        if (!m_filling && CDTable->RecNo() != 2)
            throw EAbort();
    };
    CDTable->BeforeInsert = [this](TVexlDataSet *) {
        if (!m_filling)
            throw EAbort();
    };
    // Copies the posted titles into CD, where SaveTranslations reads them. Skipped columns are
    // left out, since nothing is stored for them.
    CDTable->AfterPost = [this](TVexlDataSet *) {
        if (m_filling || CDTable->RecNo() != 2)
            return;
        for (int c = 0; c < CDColumns.size() && c < CDTable->FieldCount(); ++c)
            if (!skipped(c))
                CD[1][c] = CDTable->Fields(c)->AsString();
    };
    MemoT->installEventFilter(this);
    // Each change goes into CDP at once. While SelectCell fills the memos LastField is -1, and
    // MemoTExit ignores the signal.
    connect(MemoT, &QPlainTextEdit::textChanged, this, [this] { MemoTExit(); });
    connect(BTrad, &QAbstractButton::clicked, this, [this] { BTradClick(); });
    connect(BGenLex, &QAbstractButton::clicked, this, [] { GenerateLexicon(); });
    connect(BOk, &QAbstractButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { done(mrCancel); });
}

TFrmTradGrid::~TFrmTradGrid() { DSCD->SetDataSet(nullptr); }

IVexlEditorGrid *TFrmTradGrid::EditGrid() const { return EditorGrid(Grid); }

// Cast afresh at each call instead of being kept. The result is null when GridOrig is null or does
// not offer the interface, and the users of it here test for that.
IVexlGridTranslation *TFrmTradGrid::grid() const
{
    return dynamic_cast<IVexlGridTranslation *>(GridOrig.data());
}

// Selector and numbering columns have no title to translate. Without a grid every column counts as
// skipped, so the loops that ask here do nothing.
bool TFrmTradGrid::skipped(int column) const
{
    IVexlGridTranslation *g = grid();
    return !g || g->ColumnIsSelector(column) ||
           g->ColumnFieldName(column).compare(QLatin1String("AUTONUMBERING"), Qt::CaseInsensitive) == 0;
}

// Runs once, on the first show, when GridOrig is set. It copies the grid's columns into a table of
// two records, Romanian titles above and translated ones below, so the user edits titles in a grid
// that looks like the real one.
void TFrmTradGrid::BuildTables()
{
    m_built = true;
    IVexlGridTranslation *g = grid();
    if (!g)
        return; // no grid: nothing to translate
    FormaName = TranslationStoreName(TranslationOwnerForm(GridOrig));
    GridOrigName = GridOrig->objectName();
    // A search form reads its column titles under its view's name, its pick lists under the grid's.
    m_titleKeyName = GridTitleKeyName(GridOrig);
    const int n = g->ColumnCount();
    CDColumns.clear();
    QStringList titles;
    for (int c = 0; c < n; ++c) {
        CDColumns << (g->ColumnIsSelector(c) ? QStringLiteral("Selector") : g->ColumnFieldName(c));
        titles << g->ColumnTitleCaption(c);
    }
    // CD holds the titles, row 0 Romanian and row 1 translated. CDP holds the pick lists in rows 0
    // and 1 the same way, while its rows 2 and 3 keep the translated title and pick list as
    // loaded, for comparison when saving.
    CD = QVector<QStringList>(2, QStringList(QList<QString>(n)));
    CDP = QVector<QStringList>(4, QStringList(QList<QString>(n)));
    for (int c = 0; c < n; ++c)
        CDP[0][c] = g->ColumnPickList(c);

    // One text column per column of the grid, named after its field.
    m_filling = true;
    IVexlEditorGrid *eg = EditGrid();
    eg->ClearColumns();
    // Closed before its fields are defined anew, since the number and names of the fields follow
    // the grid.
    CDTable->Close();
    CDTable->FieldDefs.clear();
    QStringList fieldNames;
    for (int c = 0; c < n; ++c) {
        QString name = CDColumns[c];
        // Two columns may show the same field, but table fields need distinct names: a second Nume
        // at column 4 becomes Nume_4. The store keys still use the plain field name.
        if (fieldNames.contains(name, Qt::CaseInsensitive))
            name += QLatin1Char('_') + QString::number(c);
        fieldNames << name;
        CDTable->FieldDefs.append({name, TFieldType::String, 500});
    }
    CDTable->CreateDataSet();
    for (int c = 0; c < n; ++c)
        eg->AddColumn(fieldNames[c], titles[c]);
    for (int c = 0; c < n; ++c) {
        // The columns look and behave as in the grid being translated.
        if (!eg->CopyColumnSettings(c, GridOrig, c))
            eg->SetColumnWidth(c, qMax(20, g->ColumnWidth(c)));
        // Set after the settings were copied, so that the original column's own state does not
        // decide what can be typed into here.
        eg->SetColumnReadOnly(c, skipped(c));
    }
    m_filling = false;
    // The form is as wide as the grid's columns.
    resize(qMax(minimumWidth(), eg->ColumnsWidth() + width() - Grid->width()), height());
    // The grid changes after the form, because the form's new width is worked out from the old
    // grid width: columns of 800, a form of 610 and a grid of 600 give 810, which keeps the 10
    // pixels beside the grid.
    Grid->resize(eg->ColumnsWidth(), Grid->height());

    loadRow(0, SourceLanguage);
    loadRow(1, CurrentLanguage);
    // Needed for the two appends: BeforeInsert throws EAbort whenever m_filling is down, which is
    // also what keeps the user from adding a third row.
    m_filling = true;
    for (int r = 0; r < 2; ++r) {
        CDTable->Append();
        for (int c = 0; c < n; ++c)
            CDTable->Fields(c)->SetAsString(CD[r][c]);
        CDTable->Post();
    }
    CDTable->First();
    m_filling = false;
    Grid->setFocus();
}

// Fills one row of CD, and the pick lists that go with it, from the store in the given language.
// The language is switched for the length of the call and put back by the guard. What the store
// lacks is taken from the grid itself, so a column without a translation starts with its present
// title.
void TFrmTradGrid::loadRow(int row, const QString &language)
{
    IVexlGridTranslation *g = grid();
    if (!g)
        return;
    const QString saved = CurrentLanguage;
    const auto restore = qScopeGuard([&] {
        TVexlPersistenceTrad::ReleaseReader();
        CurrentLanguage = saved;
    });
    CurrentLanguage = language;
    IVexlReader *reader = nullptr;
    try {
        TVexlPersistenceTrad::SetPersistencePath(FormaName);
        reader = TVexlPersistenceTrad::GetReader();
    } catch (const std::exception &e) {
        TraceLine(QStringLiteral("Grid translate: ") + QString::fromUtf8(e.what()));
    }
    // With no reader every value falls back to the grid's own text, so a store that cannot be read
    // still gives a usable row.
    const auto read = [&](const QString &key, int prop, const QString &def) { return reader ? reader->ReadValue(key, prop, def) : def; };
    for (int c = 0; c < CDColumns.size(); ++c) {
        if (skipped(c))
            continue;
        const QString field = g->ColumnFieldName(c);
        // A column whose title button is active has its caption under another key: for the field
        // Nume that is "Grid1.Button.Nume" instead of "Grid1.Title.Nume".
        const QString title = g->ColumnTitleButtonActive(c)
                                  ? read(m_titleKeyName + QStringLiteral(".Button.") + field, 1, g->ColumnTitleButtonCaption(c))
                                  : read(m_titleKeyName + QStringLiteral(".Title.") + field, 1, g->ColumnTitleCaption(c));
        CD[row][c] = title;
        if (row == 1)
            CDP[2][c] = title;
        const QString pick = g->ColumnPickList(c);
        // Only columns that have a pick list get one here; for the others both rows of CDP stay
        // empty.
        if (!pick.isEmpty()) {
            CDP[row][c] = read(GridOrigName + QStringLiteral(".PickList.") + field, 3, pick);
            if (row == 1)
                CDP[3][c] = CDP[row][c];
        }
    }
}

// The memos show the column's Romanian and translated pick lists whichever of the two rows is
// current; the row is merely checked, which turns away the -1 that comes from a table without a
// current record.
void TFrmTradGrid::SelectCell(int row, int column)
{
    if (column < 0 || column >= CDColumns.size() || (row != 0 && row != 1))
        return;
    LastField = -1; // the memos are being filled, not edited
    Memo->setPlainText(CDP[0][column]);
    MemoT->setPlainText(CDP[1][column]);
    LastField = column;
}

// Stores the memos under the column they were filled for. LastField is -1 while they are being
// filled, so a text on its way in is not written to the column left behind.
void TFrmTradGrid::MemoTExit()
{
    if (LastField < 0 || LastField >= CDColumns.size())
        return;
    CDP[0][LastField] = Memo->toPlainText();
    CDP[1][LastField] = MemoT->toPlainText();
}

void TFrmTradGrid::BTradClick()
{
    RunWithLexicon(
        [this](QObject *, const TVexlLexicon &lexicon) {
            // out changes only on a match, so a title or pick list the lexicon does not know keeps
            // its present translation.
            const auto find = [&](const QString &text, QString &out) {
                const QString key = LexiconKey(text);
                const auto it = lexicon.LexTbl.constFind(key);
                if (!key.isEmpty() && it != lexicon.LexTbl.constEnd())
                    out = it.value();
            };
            for (int c = 0; c < CDColumns.size(); ++c) {
                if (skipped(c))
                    continue;
                // Titles and pick lists are looked up by their Romanian row, and the result goes
                // into the translated one. The table is then brought into line by showRow.
                find(CD[0][c], CD[1][c]);
                if (!CDP[0][c].isEmpty())
                    find(CDP[0][c], CDP[1][c]);
            }
            showRow(1);
        },
        this);
}

// row counts from 0 and the record number from 1, so row 1 is written to record 2. m_filling lets
// the edit past BeforeEdit and keeps AfterPost from copying the values back. The user's record is
// restored at the end.
void TFrmTradGrid::showRow(int row)
{
    if (!CDTable->Active() || CDTable->RecordCount() <= row)
        return;
    m_filling = true;
    const int at = CDTable->RecNo();
    CDTable->SetRecNo(row + 1);
    CDTable->Edit();
    for (int c = 0; c < CDColumns.size() && c < CDTable->FieldCount(); ++c)
        CDTable->Fields(c)->SetAsString(CD[row][c]);
    CDTable->Post();
    CDTable->SetRecNo(at);
    m_filling = false;
}

bool TFrmTradGrid::SaveTranslations()
{
    IVexlGridTranslation *g = grid();
    // With the grid gone there is nothing to write, and true lets the dialog close.
    if (!g)
        return true;
    // Collected while writing and handed on at the end, so the lexicon learns nothing from a save
    // that failed.
    QList<QPair<QString, QString>> lexiconPairs;
    const bool ok = writeStore(FormaName, [&](IVexlWriter *w) {
        for (int c = 0; c < CDColumns.size(); ++c) {
            if (skipped(c))
                continue;
            const QString field = g->ColumnFieldName(c);
            const QString t = CD[1][c];
            // A column with an active title button has its text written under both keys, the
            // button's here and the title's below, and both captions of the grid are set to it.
            if (g->ColumnTitleButtonActive(c)) {
                w->WriteProperty(m_titleKeyName + QStringLiteral(".Button.") + field, 1, t);
                g->SetColumnTitleButtonCaption(c, t);
            }
            // Compared with the title as loaded, so opening the editor and pressing OK unchanged
            // adds nothing to the lexicon.
            if (t != CDP[2][c])
                lexiconPairs << qMakePair(CD[0][c], t);
            w->WriteProperty(m_titleKeyName + QStringLiteral(".Title.") + field, 1, t);
            g->SetColumnTitleCaption(c, t);
            // Columns without a pick list get no such entry in the store. Where there is one, the
            // grid takes over the new list together with the title.
            if (!g->ColumnPickList(c).isEmpty()) {
                w->WriteProperty(GridOrigName + QStringLiteral(".PickList.") + field, 3, CDP[1][c]);
                g->SetColumnPickList(c, CDP[1][c]);
                if (CDP[1][c] != CDP[3][c])
                    lexiconPairs << qMakePair(CDP[0][c], CDP[1][c]);
            }
        }
    }, this);
    if (ok && LocalLexicon)
        for (const auto &p : lexiconPairs)
            LocalLexicon->Write(p.first, p.second);
    return ok;
}

void TFrmTradGrid::DoShow()
{
    TVexlDBEditForm::DoShow();
    if (!m_built)
        BuildTables();
}

void TFrmTradGrid::done(int result)
{
    if (result == mrOk) {
        // A title still being typed counts.
        if (CDTable->Active())
            CDTable->CheckBrowseMode();
        // CheckBrowseMode has put the typed titles into CD through AfterPost, and this puts the
        // memos into CDP. Both come before the save, which reads CD and CDP and not the controls.
        // A failed save returns without closing.
        MemoTExit();
        if (!SaveTranslations())
            return;
    }
    TVexlDBEditForm::done(result);
}
