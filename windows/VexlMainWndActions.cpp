#include "VexlMainWndActions.h"

#include "Globals.h"
#include "PgActions.h"
#include "TranslationStore.h"
#include "Trace.h"
#include "ViewOptions.h"
#include "VexlActionMenuBar.h"
#include "VexlButtons.h"
#include "VexlDesignObj.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlMenuTree.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolTip>
#include <QTreeWidget>

int EditionType = 0;
QString PgActionsMark = QStringLiteral("???.");

namespace {
TDesignObj *designOf(TVexlModuleKind kind) { return ModuleDesigns[qBound(0, int(kind), ModuleKindCount - 1)]; }

QString noAmps(QString s) { return s.remove(QLatin1Char('&')); }

void setWidgetColors(QWidget *w, TColor back, TColor font)
{
    if (!w)
        return;
    if (auto *colored = dynamic_cast<IVexlColored *>(w))
        colored->SetColor(back);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(back));
    pal.setColor(QPalette::Base, ToQColor(back));
    if (font != -1) {
        pal.setColor(QPalette::WindowText, ToQColor(font));
        pal.setColor(QPalette::Text, ToQColor(font));
        pal.setColor(QPalette::ButtonText, ToQColor(font));
    }
    w->setPalette(pal);
}

void setChildFontColors(QWidget *panel, TColor font)
{
    if (!panel)
        return;
    for (QLabel *l : panel->findChildren<QLabel *>()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, ToQColor(font));
        l->setPalette(pal);
    }
}

QFont lookFont(const QString &name, int size, bool bold)
{
    QFont f(name.isEmpty() ? QStringLiteral("Tahoma") : name);
    f.setPointSize(qMax(1, size));
    f.setBold(bold);
    return f;
}

QList<TVexlTouchButton *> touchButtonsOf(QWidget *panel)
{
    return panel ? panel->findChildren<TVexlTouchButton *>(QString(), Qt::FindDirectChildrenOnly) : QList<TVexlTouchButton *>();
}

QString actionCaption(const QObject *action)
{
    if (auto *a = qobject_cast<const QAction *>(action))
        return a->text();
    return QString();
}
} // namespace

// ---------------------------------------------------------------- helpers

QObject *ButtonAction(const QObject *button)
{
    return button ? button->property("Action").value<QObject *>() : nullptr;
}

void SetButtonAction(QObject *button, QObject *action)
{
    if (button)
        button->setProperty("Action", QVariant::fromValue<QObject *>(action));
}

QWidget *PopupComponentOf(const QMenu *popup)
{
    return popup ? qobject_cast<QWidget *>(popup->property("PopupComponent").value<QObject *>()) : nullptr;
}

void SetPopupComponent(QMenu *popup, QWidget *component)
{
    if (popup)
        popup->setProperty("PopupComponent", QVariant::fromValue<QObject *>(component));
}

bool IsLeftAligned(const QWidget *widget)
{
    if (!widget)
        return false;
    const QVariant align = DesignAlignOf(widget);
    if (align.typeId() == QMetaType::QString)
        return align.toString().compare(QLatin1String("alLeft"), Qt::CaseInsensitive) == 0;
    return widget->height() > widget->width();
}

QString StripFirstAmp(const QString &caption)
{
    QString s = caption;
    const int i = s.indexOf(QLatin1Char('&'));
    if (i >= 0)
        s.remove(i, 1);
    return s;
}

bool ScreenTooSquareForSideTree(int screenWidth, int screenHeight)
{
    return screenWidth <= 0 || double(screenHeight) / double(screenWidth) > 0.7;
}

// ---------------------------------------------------------------- captions and translation

QString TVexlMainWnd::MenuOrigCaption(const QObject *item) const
{
    if (!item)
        return QString();
    const QString prefix = QString::number(quintptr(item)) + QLatin1Char('=');
    for (const QString &line : MenuOrigItems)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return QString();
}

namespace {
// Every item of a bar, at every depth: all of them are translated as items and need their designed
// caption. An item already recorded keeps its first (designed) caption.
void recordItems(QStringList &out, QSet<QString> &known, const QList<TVexlActionClientItem *> &items)
{
    for (TVexlActionClientItem *it : items) {
        if (!known.contains(it->Identity())) {
            known.insert(it->Identity());
            out << it->Identity() + QLatin1Char('=') + noAmps(it->Caption());
        }
        recordItems(out, known, it->Items());
    }
}

// The window's own components: its descendants that are not inside another window.
bool belongsTo(const QObject *obj, const QWidget *window)
{
    for (const QObject *o = obj; o; o = o->parent()) {
        if (o == window)
            return true;
        if (auto *w = qobject_cast<const QWidget *>(o); w && w->isWindow())
            return false;
    }
    return false;
}
} // namespace

void TVexlMainWnd::SolveComponents(bool ButtonsTo, QObject *aCompon)
{
    CurrentReaderT = nullptr;
    if (TranslationActive) {
        try {
            TVexlPersistenceTrad::SetPersistencePath(objectName());
            CurrentReaderT = TVexlPersistenceTrad::GetReader();
        } catch (const std::exception &e) {
            // An unreadable store leaves the texts as designed.
            TraceLine(QStringLiteral("SolveComponents: ") + QString::fromUtf8(e.what()));
            CurrentReaderT = nullptr;
        }
    }

    const auto translateItem = [this](TVexlActionClientItem *item) {
        const QString designed = MenuOrigCaption(item);
        if (!designed.isEmpty()) // an item of unknown design keeps its caption
            item->SetCaption(CurrentReaderT->ReadValue(QStringLiteral("Item.") + designed, 1, designed));
    };
    const std::function<void(TVexlActionClientItem *)> translateSubItems = [&](TVexlActionClientItem *item) {
        for (TVexlActionClientItem *sub : item->Items()) {
            // A sub-item that shows its action's caption follows the action's own translation.
            const bool followsAction =
                sub->Action() && StripFirstAmp(sub->Action()->text()) == StripFirstAmp(sub->Caption());
            if (!followsAction)
                translateItem(sub);
            translateSubItems(sub);
        }
    };
    const auto translate = [&](QObject *c) {
        if (!CurrentReaderT || !c)
            return;
        const QString name = c->objectName();
        if (auto *manager = qobject_cast<TVexlActionManager *>(c)) {
            for (TVexlActionBarItem *bar : manager->ActionBars())
                for (TVexlActionClientItem *item : bar->Items()) {
                    translateItem(item);
                    translateSubItems(item);
                }
            return;
        }
        if (name.isEmpty())
            return;
        if (auto *label = qobject_cast<QLabel *>(c))
            label->setText(CurrentReaderT->ReadValue(name, 1, label->text()));
        else if (auto *action = qobject_cast<QAction *>(c))
            action->setText(CurrentReaderT->ReadValue(name, 1, action->text()));
        else if (auto *button = qobject_cast<QPushButton *>(c)) {
            if (auto *vb = qobject_cast<TVexlPushButtonBase *>(button))
                vb->SetCaption(CurrentReaderT->ReadValue(name, 1, vb->Caption()));
            else
                button->setText(CurrentReaderT->ReadValue(name, 1, button->text()));
            button->setToolTip(CurrentReaderT->ReadValue(name, 2, button->toolTip()));
        } else if (auto *sheet = qobject_cast<TVexlTabSheet *>(c))
            sheet->SetCaption(CurrentReaderT->ReadValue(name, 1, sheet->Caption()));
    };

    if (!aCompon) {
        for (QObject *c : findChildren<QObject *>()) {
            if (!belongsTo(c, this))
                continue;
            if (ButtonsTo) {
                if (auto *manager = qobject_cast<TVexlActionManager *>(c)) {
                    MainActionManager = manager;
                    QSet<QString> known;
                    for (const QString &line : MenuOrigItems)
                        known.insert(line.section(QLatin1Char('='), 0, 0));
                    for (TVexlActionBarItem *bar : manager->ActionBars())
                        recordItems(MenuOrigItems, known, bar->Items());
                }
            }
            if (TranslationActive)
                translate(c);
            if (ButtonsTo)
                if (auto *b = qobject_cast<QPushButton *>(c))
                    Botoane.Add(b, !b->testAttribute(Qt::WA_ForceDisabled));
        }
        CustomTransalate();
    } else if (TranslationActive) {
        translate(aCompon);
    }
    if (CurrentReaderT)
        TVexlPersistenceTrad::ReleaseReader();
    CurrentReaderT = nullptr;
}

void TVexlMainWnd::GetButtons()
{
    if (!PrimaData)
        return;
    SolveComponents(true, nullptr);
    PrimaData = false;
}

QString TVexlMainWnd::GetCaptionFromAction(QObject *sender, const QString &defCaption) const
{
    if (!TranslationActive || CurrentLanguage.compare(QLatin1String("RO"), Qt::CaseInsensitive) == 0)
        return defCaption;
    if (auto *a = qobject_cast<QAction *>(sender))
        return a->text();
    return defCaption;
}

// ---------------------------------------------------------------- menu trees

namespace {
QString pageCaption(QWidget *tabs, int i, bool *found)
{
    auto *ctrl = qobject_cast<TVexlTabCtrl32 *>(tabs);
    if (ctrl && i < ctrl->PageCount() && ctrl->Pages(i)) {
        *found = true;
        return ctrl->Pages(i)->Caption();
    }
    *found = false;
    return QStringLiteral("Page ") + QString::number(i);
}

int addSubItems(QTreeWidgetItem *parent, const QList<TVexlActionClientItem *> &items)
{
    int count = 0;
    for (TVexlActionClientItem *sub : items) {
        try {
            if (!sub->Visible() || sub->Caption() == QLatin1String("-"))
                continue;
            auto *node = new QTreeWidgetItem(parent, {StripFirstAmp(sub->Caption())});
            SetMenuNodeData(node, sub->Action());
            count += 1 + addSubItems(node, sub->Items());
        } catch (...) {
            // one item's failure leaves the rest of the tree
        }
    }
    return count;
}

void addLexiconItems(QTreeWidget *tree, QTreeWidgetItem *parent, const QList<TVexlActionClientItem *> &items)
{
    for (TVexlActionClientItem *sub : items) {
        try {
            if (sub->Caption().isEmpty() || sub->Caption() == QLatin1String("-"))
                continue;
            // Translating, an item that shows its action's caption is the action's to translate.
            if (TranslationEditMode && sub->Action() &&
                StripFirstAmp(sub->Action()->text()) == StripFirstAmp(sub->Caption())) {
                addLexiconItems(tree, nullptr, sub->Items());
                continue;
            }
            QTreeWidgetItem *node = parent ? new QTreeWidgetItem(parent, {StripFirstAmp(sub->Caption())})
                                           : new QTreeWidgetItem(tree, {StripFirstAmp(sub->Caption())});
            SetMenuNodeData(node, sub);
            addLexiconItems(tree, node, sub->Items());
        } catch (...) {
        }
    }
}
} // namespace

TVexlActionManager *TVexlMainWnd::ActionManager()
{
    // The side tree may be built before the first collection of the buttons.
    if (!MainActionManager)
        for (TVexlActionManager *m : findChildren<TVexlActionManager *>())
            if (belongsTo(m, this)) {
                MainActionManager = m;
                break;
            }
    return MainActionManager;
}

void TVexlMainWnd::MakeMenuTree(QTreeWidget *tree)
{
    if (!ActionManager() || !tree)
        return;
    int count = 0;
    const QList<TVexlActionBarItem *> bars = MainActionManager->ActionBars();
    for (int i = 0; i < bars.size(); ++i) {
        bool found = false;
        const QString caption = pageCaption(FMenuTabCtrl, i, &found);
        auto *root = new QTreeWidgetItem(tree, {caption.toUpper()});
        ++count;
        for (TVexlActionClientItem *item : bars[i]->Items()) {
            auto *node = new QTreeWidgetItem(root, {StripFirstAmp(item->Caption())});
            if (item->Items().isEmpty())
                SetMenuNodeData(node, item->Action());
            count += 1 + addSubItems(node, item->Items());
        }
    }
    if (QTreeWidgetItem *first = tree->topLevelItem(0)) {
        tree->scrollToItem(first, QAbstractItemView::PositionAtTop);
        tree->setCurrentItem(first);
    }
    TraceLine(QStringLiteral("MakeMenuTree Out: ") + QString::number(count));
}

void TVexlMainWnd::MakeMenuTreeLexicon(QTreeWidget *tree)
{
    if (!ActionManager() || !tree)
        return;
    const QList<TVexlActionBarItem *> bars = MainActionManager->ActionBars();
    for (int i = 0; i < bars.size(); ++i) {
        bool found = false;
        const QString caption = pageCaption(FMenuTabCtrl, i, &found);
        auto *root = new QTreeWidgetItem(tree, {caption});
        for (TVexlActionClientItem *item : bars[i]->Items()) {
            auto *node = new QTreeWidgetItem(root, {StripFirstAmp(item->Caption())});
            SetMenuNodeData(node, item);
            addLexiconItems(tree, node, item->Items());
        }
    }
}

void TVexlMainWnd::InitMenuTree()
{
    if (!MenuTreeHolder)
        return;
    TDesignObj *d = designOf(Kind());
    if (!d)
        return;
    if (PQuickBtns)
        ApplyPanelColors(PQuickBtns, d->StartTabInactivColor, d->StartTabInactivColor, d->FirmaLunaFontColor,
                         d->FirmaLunaFontColor, 0);
    TTreeHolder *h = MenuTreeHolder;
    const TColor holderColor = DarkenColor(d->StartBkColor, 10);
    const TColor splitColor = LightenColor(d->StartBkColor, 20);
    h->SetColor(holderColor);
    setWidgetColors(h->Split, splitColor, -1);
    h->PTop->SetColor(splitColor);
    h->PTopX->SetColor(holderColor);
    h->PMenuTree->SetColor(holderColor);
    h->MenuTree->setFont(lookFont(d->MainMenuFontName, d->MainMenuFontSIZE, d->MainMenuFontBold == 1));
}

void TVexlMainWnd::PlaceMenuTree()
{
    if (!MenuTreeHolder || !PMenuTree || PMenuTree->parentWidget() != this)
        return;
    const int top = qMax(contentsRect().top(), GetChildrenTop());
    const int bottom = GetChildrenBott() > top ? GetChildrenBott() : contentsRect().bottom() + 1;
    PMenuTree->setGeometry(PMenuTree->x(), top, PMenuTree->width(), qMax(0, bottom - top));
    MenuTreeHolder->Split->FollowControl();
}

void TVexlMainWnd::BMenuClick()
{
    if (!FBMenu)
        return;
    const bool liste = Kind() == mListe;
    if (FBMenu->isChecked()) {
        if (FMenuTabCtrl)
            FMenuTabCtrl->hide();
        delete MenuTreeHolder.data();
        auto *h = new TTreeHolder(this);
        MenuTreeHolder = h;
        h->OnMakeTree = [this](QTreeWidget *tree) { MakeMenuTree(tree); };
        h->HookTreeHolder(this, true);
        PMenuTree = h->PMenuTree;
        InitMenuTree();
        h->LoadTree(EditionType, liste);
        const int left = PSpeedLeftBtns ? PSpeedLeftBtns->width() : 0;
        h->PMenuTree->move(left, h->PMenuTree->y());
        if (PSpeedLeftBtns)
            PSpeedLeftBtns->move(-1, PSpeedLeftBtns->y());
        h->Split->FollowControl();
    } else {
        if (TTreeHolder *h = MenuTreeHolder) {
            h->SaveTree(EditionType, liste);
            h->OnMakeTree = nullptr;
            h->UnhookTreeHolder();
            PMenuTree = nullptr;
            delete h;
        }
        if (FMenuTabCtrl)
            FMenuTabCtrl->show();
        if (TDesignObj *d = designOf(Kind()); d && PQuickBtns)
            ApplyPanelColors(PQuickBtns, d->BaraColor, d->ButoaneBaraColor, -1, -1, 0);
    }
    MinTopChild = GetChildrenTop();
    if (OptionsObject)
        (liste ? OptionsObject->TipMenuL : OptionsObject->TipMenuD) = FBMenu->isChecked() ? 2 : 1;
}

// ---------------------------------------------------------------- looks

void TVexlMainWnd::MakeNice(TVexlActionMainMenuBar *actionBar, bool bold)
{
    if (!actionBar)
        return;
    TDesignObj *d = designOf(actionBar->Kind);
    if (!d)
        return;
    actionBar->VerticalMargin = -1;
    actionBar->setFont(lookFont(d->MainMenuFontName, d->MainMenuFontSIZE, bold));
    actionBar->ColorMap.Color = d->EndTabColor;
    actionBar->Color = d->EndTabColor;
    actionBar->OldColor = d->EndTabColor;
    actionBar->ColorMap.SelectedFontColor = d->MainMenuSelFontColor;
    actionBar->ColorMap.FontColor = d->MainMenuFontColor;
    actionBar->ColorMap.MenuColor = d->EndTabColor;
    actionBar->ColorMap.DisabledFontShadow = d->SubMenuColor;
    actionBar->ColorMap.SelectedFontColorItems = d->SubMenuSelFontColor;
    actionBar->ColorMap.SelectedColor = d->SubMenuSelColor;
    actionBar->update();
}

void TVexlMainWnd::ApplyDesign(bool RecreateFace)
{
    Q_UNUSED(RecreateFace);
    TDesignObj *d = designOf(Kind());
    // The screen's work area (a test's screen as given).
    QRect screen = ScreenRect();
    if (ScreenOverride.isEmpty())
        if (QScreen *s = QGuiApplication::primaryScreen())
            screen = s->availableGeometry();
    resize(screen.width(), screen.height());
    if (StatusPanelHeight == 0 && PStatusBar)
        StatusPanelHeight = PStatusBar->height();
    SetSiglaImage();
    if (!d)
        return;

    const auto labelColor = [](QLabel *l, TColor c) {
        if (!l)
            return;
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, ToQColor(c));
        l->setPalette(pal);
    };
    labelColor(LabelUsers, d->LUsersFontColor);
    labelColor(LabelDepasire, d->LUsersFontColor);
    labelColor(LabelClaim, d->ClaimModuleFontColor);

    if (auto *tabs = qobject_cast<TVexlMenuTabCtrl32 *>(FMenuTabCtrl.data())) {
        tabs->SetTipTab(tabs->TipTab()); // rebuilds the face
        tabs->resize(tabs->width(), 80);
        tabs->setFont(lookFont(d->TabFontNAME, d->TabFontSIZE, tabs->font().bold()));
        QPalette pal = tabs->palette();
        pal.setColor(QPalette::WindowText, ToQColor(d->MainMenuFontColor));
        tabs->setPalette(pal);
        tabs->SetTitleFont(lookFont(tabs->TitleFont().family(), d->TabFontSIZE, d->TabFontBOLD != 0));
        tabs->SetTitleFontColor(d->TabFontColor);
        for (int i = 0; i < tabs->PageCount(); ++i) {
            TVexlTabSheet *page = tabs->Pages(i);
            if (!page || !page->TabVisible())
                continue;
            for (TVexlActionMainMenuBar *bar : page->findChildren<TVexlActionMainMenuBar *>())
                MakeNice(bar, d->MainMenuFontBold != 0);
        }
    }

    const QFont quickFont = lookFont(d->BaraMenuFontName, d->BaraMenuFontSIZE, d->BaraMenuFontBold == 1);
    const bool sideTree = FBMenu && FBMenu->isChecked();
    if (PQuickBtns) {
        PQuickBtns->setFont(quickFont);
        if (sideTree)
            ApplyPanelColors(PQuickBtns, d->StartTabInactivColor, d->StartTabInactivColor, d->FirmaLunaFontColor,
                             d->FirmaLunaFontColor, 0);
        else
            ApplyPanelColors(PQuickBtns, d->BaraColor, d->ButoaneBaraColor, d->BaraMenuFontColor, d->BaraMenuFontColor, 0);
    }
    if (PSpeedBtns)
        ApplyPanelColors(PSpeedBtns, d->StartBkColor, d->StartBkColor, d->MainMenuSelFontColor, d->MainMenuSelFontColor, 0);
    if (SearchAction) {
        setWidgetColors(SearchAction, LightenColor(d->StartBkColor, 20), d->BaraMenuFontColor);
        SearchAction->setFont(quickFont);
        if (BSearchAction) {
            BSearchAction->setGeometry(BSearchAction->x(), SearchAction->y(), BSearchAction->width(), SearchAction->height());
            if (auto *vb = qobject_cast<TVexlPushButtonBase *>(BSearchAction.data()))
                vb->SetColor(LightenColor(d->StartBkColor, 20));
        }
    }
    if (PInfo) {
        setWidgetColors(PInfo, d->StartBkColor, d->UserFColor);
        setChildFontColors(PInfo, d->UserFColor);
    }
    if (PStatusBar) {
        setWidgetColors(PStatusBar, DarkenColor(d->EndBkColor, 10), d->SubunitFColor);
        setChildFontColors(PStatusBar, d->SubunitFColor);
    }
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipBase, ToQColor(0xD0CDB3));
    QToolTip::setPalette(tip);
    if (PSpeedLeftBtns) {
        PSpeedLeftBtns->DropBackground();
        PSpeedLeftBtns->CaptureBackground();
    }

    if (FBMenu && !MenuTreeHolder) {
        if (ImageLibrary) {
            const QImage *pic = ImageLibrary->Picture(QStringLiteral("bMeniuBlueYellow"));
            if (!pic && ImageLibrary->GrafSource())
                pic = ImageLibrary->GrafSource()->Picture(QStringLiteral("bMeniuBlueYellow"));
            if (pic)
                FBMenu->setIcon(QIcon(QPixmap::fromImage(*pic)));
        }
        FBMenu->setCheckable(true);
        if (!FBMenu->property("BMenuClickWired").toBool()) {
            FBMenu->setProperty("BMenuClickWired", true);
            connect(FBMenu, &QAbstractButton::clicked, this, [this] { BMenuClick(); });
        }
        const QRect whole = ScreenRect();
        if (ScreenTooSquareForSideTree(whole.width(), whole.height())) {
            FBMenu->setChecked(false);
        } else {
            const int saved = OptionsObject ? (Kind() == mListe ? OptionsObject->TipMenuL : OptionsObject->TipMenuD) : 0;
            FBMenu->setChecked(saved == 2);
            BMenuClick();
        }
    }
}

// ---------------------------------------------------------------- speed-button panels

void TVexlMainWnd::ArataBtnInactive(QMenu *popupAction)
{
    QWidget *button = PopupComponentOf(popupAction);
    QWidget *panel = button ? button->parentWidget() : nullptr;
    if (!panel)
        return;
    const bool left = IsLeftAligned(panel);
    int extent = 5;
    for (TVexlTouchButton *b : touchButtonsOf(panel)) {
        b->setEnabled(true);
        if (b->Tag() != -1 && !ButtonAction(b)) {
            // The colour waits in the hint until the inactive buttons are hidden again.
            b->setToolTip(QString::number(b->Color()));
            b->SetColor(0xAFB1E2);
            b->LightColor = 0;
        }
        extent = qMax(extent, left ? b->x() + b->width() : b->y() + b->height());
    }
    if (left)
        panel->resize(extent, panel->height());
    else
        panel->resize(panel->width(), extent);
}

void TVexlMainWnd::AscundeBtnInactive(QMenu *popupAction)
{
    auto *button = qobject_cast<QPushButton *>(PopupComponentOf(popupAction));
    if (!button || !qobject_cast<QFrame *>(button->parentWidget()))
        return;
    EnableSpeedBtns(button->parentWidget(), true, IsLeftAligned(button) ? 0 : 1);
}

void TVexlMainWnd::EnableSpeedBtns(QWidget *panel, bool valid, int tip)
{
    for (TVexlTouchButton *b : touchButtonsOf(panel)) {
        QObject *action = ButtonAction(b);
        b->setEnabled(valid && (b->Tag() == -1 || action));
        if (tip != 0)
            b->resize(b->width(), 44);
        else
            b->resize(44, b->height());
        if (b->Tag() == -1 && action)
            b->setToolTip(actionCaption(action));
    }
}

// ---------------------------------------------------------------- developers' checking marks

void TVexlMainWnd::RezolvaActiuniPG()
{
    if (!DeveloperQaMode || !ActionManager())
        return;
    for (QAction *a : MainActionManager->Actions()) {
        a->setEnabled(true);
        QString c = a->text();
        const int dots = c.indexOf(QLatin1String("..."));
        if (dots >= 0)
            c = c.left(dots);
        if (c.contains(QLatin1String("?.")))
            c = c.mid(4);
        a->setText(PgActionsMark + c);
    }
    const bool liste = Kind() == mListe;
    QFile f(PgActionsListFile(liste ? 1 : 0));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    QString all = QString::fromUtf8(f.readAll());
    all.remove(QLatin1Char('\r'));
    for (const QString &line : all.split(QLatin1Char('\n'))) {
        const int open = line.indexOf(QLatin1Char('['));
        const int close = open >= 0 ? line.indexOf(QLatin1Char(']'), open + 1) : -1;
        if (close < 0)
            continue;
        const QString key = line.mid(open + 1, close - open - 1);
        QAction *action = nullptr;
        if (liste) {
            bool ok = false;
            const int tag = key.trimmed().toInt(&ok);
            if (!ok)
                continue; // a key that is not a number names no action
            action = GetActionByTag(tag);
        } else {
            action = GetActionByName(key);
        }
        if (action)
            action->setText(line.left(open) + action->text().mid(PgActionsMark.size()) + line.mid(close + 1));
    }
}
