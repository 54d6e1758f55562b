// The user's side of the soak: each step picks a control and a way to use
// it, and sends the events a hand on the mouse and keyboard would.

#include "tests/soak/SoakSession.h"

#include "ui/main/DisplaySurface.h"
#include "ui/main/HoldButton.h"
#include "tests/soak/SoakNames.h"
#include "tests/support/ScrollBarThumb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace quadralis {

using namespace soak;

QWidget *SoakSession::toolWindowOf(const QString &item)
{
    const auto opened = toolWindows_.find(item);
    if (opened == toolWindows_.end())
        return nullptr;
    for (QWidget *w : window().findChildren<QWidget *>(opened->second, Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            return w;
    return window().findChild<QWidget *>(opened->second, Qt::FindDirectChildrenOnly);
}

QList<QWidget *> SoakSession::openWindows()
{
    QList<QWidget *> windows{f_.window.get()};
    for (const QAction *item : toolItems_)
        if (QWidget *w = toolWindowOf(item->objectName()); w && w->isVisible() && !windows.contains(w))
            windows << w;
    for (QWidget *w : windows)
        learnControls(w);
    return windows;
}

void SoakSession::learnControls(QWidget *window)
{
    if (!seenWindows_.insert(window->objectName()).second)
        return;
    for (const QLineEdit *box : reachable<QLineEdit>(window))
        expected_.insert("box " + box->objectName());
    for (const QAbstractButton *b : reachable<QAbstractButton>(window))
        if (!qobject_cast<const HoldButton *>(b))
            expected_.insert("click " + b->objectName());
    for (const QScrollBar *bar : reachable<QScrollBar>(window))
        expected_.insert("scroll " + bar->objectName());
}

Qt::MouseButton SoakSession::anyButton()
{
    return random_.pick({Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::RightButton, Qt::MiddleButton,
                         Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton});
}

Qt::KeyboardModifiers SoakSession::anyKeys()
{
    Qt::KeyboardModifiers keys;
    const int bits = random_.chance(0.1) ? random_.below(16) : random_.below(8);
    for (int i = 0; i < 4; ++i)
        if (bits & (1 << i))
            keys |= kModifierBits[i];
    return keys;
}

QPointF SoakSession::pointIn(const QWidget *w, double spill)
{
    const double dx = w->width() * spill, dy = w->height() * spill;
    QPointF p(random_.real(-dx, w->width() + dx), random_.real(-dy, w->height() + dy));
    if (random_.chance(0.7))
        p = p.toPoint();
    return p;
}

void SoakSession::holdButton()
{
    const auto [name, mb] = holdDeck_.draw(random_);
    HoldButton *b = window().findChild<HoldButton *>(name);
    const Qt::KeyboardModifiers keys = anyKeys();
    note(QString("hold %1 %2 %3").arg(b->objectName(), ButtonName(mb), KeysName(keys)));
    cover(QString("hold %1 %2").arg(b->objectName(), ButtonName(mb)));
    input_.press(b, pointIn(b), mb, keys);
    const int extras = random_.between(0, 3);
    for (int i = 0; i < extras; ++i) {
        switch (random_.below(5)) {
        case 0: pause(25); break;
        case 1: {  // a second button, pressed and maybe let go
            const Qt::MouseButton other = anyButton();
            if (!(input_.buttons() & other)) {
                input_.press(b, pointIn(b), other, keys);
                if (random_.chance(0.7))
                    input_.release(b, pointIn(b), other, keys);
            }
            break;
        }
        case 2: input_.move(b, pointIn(b, 2), keys); break;
        case 3: typeIntoBox(); break;
        default: editKeys(); break;
        }
    }
    pause(30);
    if (random_.chance(0.5)) {
        input_.release(b, pointIn(b, 1), mb, keys);
        input_.releaseAll(b, pointIn(b), keys);
    } else {
        input_.releaseAll(b, pointIn(b, 1), keys);
    }
}

void SoakSession::clickButton()
{
    QWidget *in = anyWindow();
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b : reachable<QAbstractButton>(in))
        if (!qobject_cast<HoldButton *>(b))
            buttons << b;
    QPointer<QAbstractButton> b = drawControl(in, buttons, "button");
    if (!b)
        return;
    const Qt::MouseButton mb = anyButton();
    const Qt::KeyboardModifiers keys = random_.chance(0.8) ? Qt::KeyboardModifiers() : anyKeys();
    const QString name = b->objectName();
    const int how = random_.weighted({70, 10, 10, 10});
    note(QString("click %1 %2 %3 way %4").arg(name, ButtonName(mb), KeysName(keys)).arg(how));
    cover(QString("click %1").arg(name));
    // Small boxes: aim at the indicator and caption, where a click counts.
    const QPointF at(random_.between(2, std::max(2, std::min(b->width() - 2, 40))),
                     random_.between(2, std::max(2, b->height() - 2)));
    switch (how) {
    case 0:
        input_.press(b, at, mb, keys);
        if (b)
            input_.release(b, at, mb, keys);
        break;
    case 1:  // pressed, dragged off, let go
        input_.press(b, at, mb, keys);
        if (b)
            input_.move(b, QPointF(-30, -30), keys);
        if (b)
            input_.release(b, QPointF(-30, -30), mb, keys);
        break;
    case 2:
        input_.doubleClick(b, at, mb, keys);
        break;
    default:
        b->setFocus();
        input_.key(b, Qt::Key_Space);
        break;
    }
    input_.releaseAll(b, at, keys);
}

DisplaySurface *SoakSession::topSurface()
{
    QWidget *central = f_.window->centralWidget();
    for (int attempt = 0; attempt < 4; ++attempt) {
        DisplaySurface *s = window().display(1);
        const QPoint p(random_.below(std::max(1, s->width())), random_.below(std::max(1, s->height())));
        if (auto *top = qobject_cast<DisplaySurface *>(central->childAt(s->mapTo(central, p))))
            return top;
    }
    return window().display(random_.below(2));
}

void SoakSession::dragDisplay()
{
    DisplaySurface *s = topSurface();
    const auto [bits, mb] = dragDeck_.draw(random_);
    Qt::KeyboardModifiers keys = KeysOf(bits);
    if (random_.chance(0.1))
        keys |= Qt::MetaModifier;
    QPointF at = pointIn(s);
    note(QString("drag %1 %2 %3 from %4,%5").arg(s->objectName(), KeysName(keys), ButtonName(mb)).arg(at.x()).arg(at.y()));
    cover(QString("drag %1 %2").arg(KeysName(keys & ~Qt::MetaModifier), ButtonName(mb)));
    input_.press(s, at, mb, keys);
    const int moves = random_.between(1, 30);
    for (int i = 0; i < moves; ++i) {
        switch (random_.weighted({80, 6, 6, 4, 4})) {
        case 0:
            at += QPointF(random_.between(-40, 40), random_.between(-40, 40));
            break;
        case 1:  // a jump far outside the surface, the grab keeps it
            at = QPointF(random_.real(-40000, 40000), random_.real(-40000, 40000));
            break;
        case 2:
            keys = anyKeys();
            break;
        case 3: {
            const Qt::MouseButton other = anyButton();
            if (input_.buttons() & other)
                input_.release(s, at, other, keys);
            else
                input_.press(s, at, other, keys);
            break;
        }
        default:
            at += QPointF(random_.real(-3, 3), random_.real(-3, 3));  // half pixels
            break;
        }
        input_.move(s, at, keys);
        if (random_.chance(0.3))
            pause(3);
    }
    if (random_.chance(0.5))
        pause(5);
    input_.releaseAll(s, at, keys);
    if (random_.chance(0.3))
        input_.move(s, at + QPointF(1, 1), keys);
}

void SoakSession::hoverDisplay()
{
    DisplaySurface *s = topSurface();
    note(QString("hover %1").arg(s->objectName()));
    cover("hover");
    const int moves = random_.between(1, 20);
    for (int i = 0; i < moves; ++i) {
        input_.move(s, pointIn(s, 0.1), anyKeys());
        if (random_.chance(0.2))
            pause(2);
    }
}

QLineEdit *SoakSession::anyBox()
{
    QWidget *in = anyWindow();
    return drawControl(in, reachable<QLineEdit>(in), "box");
}

void SoakSession::typeIntoBox()
{
    QPointer<QLineEdit> box = anyBox();
    if (!box)
        return;
    const bool section = box->objectName() == "txtRSec" || box->objectName() == "txtZSec";
    const QString text = section ? RandomSectionText(random_) : RandomEntryText(random_);
    const int how = text.size() > 40 ? 1 : random_.weighted({50, 20, 20, 10});
    note(QString("type %1 \"%2\" way %3").arg(box->objectName(), Shorten(text)).arg(how));
    cover(QString("box %1").arg(box->objectName()));
    box->setFocus();
    switch (how) {
    case 0:
        input_.key(box, Qt::Key_A, Qt::ControlModifier);
        if (box)
            input_.type(box, text);
        break;
    case 1:
        QGuiApplication::clipboard()->setText(text);
        input_.key(box, Qt::Key_A, Qt::ControlModifier);
        if (box)
            input_.key(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case 2:
        input_.key(box, Qt::Key_End);
        if (box)
            input_.type(box, text);
        break;
    default:
        for (int i = 0; i < 6 && box; ++i)
            input_.key(box, Qt::Key_Backspace);
        if (box)
            input_.type(box, text);
        break;
    }
}

void SoakSession::editKeys()
{
    QPointer<QLineEdit> box = anyBox();
    if (!box)
        return;
    note(QString("edit keys in %1").arg(box->objectName()));
    cover(QString("box %1").arg(box->objectName()));
    cover("edit keys");
    struct Stroke {
        Qt::Key key;
        Qt::KeyboardModifiers keys;
    };
    static const Stroke kStrokes[] = {
        {Qt::Key_Backspace, {}}, {Qt::Key_Delete, {}}, {Qt::Key_Left, {}}, {Qt::Key_Right, {}},
        {Qt::Key_Home, {}}, {Qt::Key_End, {}}, {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Return, {}},
        {Qt::Key_Escape, {}}, {Qt::Key_Up, {}}, {Qt::Key_Down, {}}, {Qt::Key_Insert, {}}, {Qt::Key_Minus, {}},
        {Qt::Key_Period, {}}, {Qt::Key_E, {}}, {Qt::Key_0, {}}, {Qt::Key_9, {}}};
    box->setFocus();
    const int strokes = random_.between(1, 6);
    for (int i = 0; i < strokes && box; ++i) {
        const Stroke &s = random_.pick(kStrokes);
        input_.key(box, s.key, s.keys);
    }
}

void SoakSession::useScrollBar()
{
    QList<QScrollBar *> bars;
    for (QWidget *w : openWindows())
        bars << reachable<QScrollBar>(w);
    QPointer<QScrollBar> bar = drawControl(f_.window.get(), bars, "bar");
    const int how = random_.weighted({30, 35, 10, 25});
    note(QString("scroll %1 way %2").arg(bar->objectName()).arg(how));
    cover(QString("scroll %1").arg(bar->objectName()));
    switch (how) {
    case 0: {
        static const Qt::Key kKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                        Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        bar->setFocus();
        const int strokes = random_.between(1, 5);
        for (int i = 0; i < strokes && bar; ++i)
            input_.key(bar, random_.pick(kKeys));
        break;
    }
    case 1: {
        const QPointF at = pointIn(bar);
        const Qt::MouseButton mb = random_.pick({Qt::LeftButton, Qt::LeftButton, Qt::MiddleButton, Qt::RightButton});
        input_.press(bar, at, mb, {});
        pause(random_.chance(0.03) ? 700 : 20);
        if (bar)
            input_.releaseAll(bar, at, {});
        break;
    }
    case 2: {  // a click then a second click soon after
        const QPointF at = pointIn(bar);
        input_.doubleClick(bar, at, Qt::LeftButton, {});
        break;
    }
    default: {
        const QRect thumb = ScrollBarThumb(bar);
        QPointF at = thumb.center();
        input_.press(bar, at, Qt::LeftButton, {});
        const int moves = random_.between(1, 12);
        for (int i = 0; i < moves && bar; ++i) {
            at = random_.chance(0.8) ? at + QPointF(random_.between(-30, 30), random_.between(-30, 30))
                                     : pointIn(bar, 3);
            input_.move(bar, at, {});
            if (random_.chance(0.3))
                pause(2);
        }
        if (bar)
            input_.releaseAll(bar, at, {});
        break;
    }
    }
    input_.releaseAll(bar, QPointF(), {});
}

void SoakSession::turnWheel()
{
    QWidget *in = anyWindow();
    QList<QWidget *> targets;
    for (QScrollBar *b : reachable<QScrollBar>(in))
        targets << b;
    for (QLineEdit *b : reachable<QLineEdit>(in))
        targets << b;
    if (in == f_.window.get())
        targets << topSurface();
    QWidget *target = random_.pick(targets);
    const Qt::KeyboardModifiers keys = random_.chance(0.7) ? Qt::KeyboardModifiers() : anyKeys();
    const QPoint delta = random_.chance(0.8) ? QPoint(0, random_.pick({120, -120, 240, -360, 15, -15}))
                                             : QPoint(random_.between(-500, 500), random_.between(-500, 500));
    note(QString("wheel %1 %2,%3 %4").arg(target->objectName()).arg(delta.x()).arg(delta.y()).arg(KeysName(keys)));
    cover("wheel");
    input_.wheel(target, pointIn(target), delta, keys);
}

void SoakSession::openFile()
{
    switch (random_.weighted({25, 35, 30, 5, 5})) {
    case 0: chosenFile_ = fixtures_.good(); break;
    case 1: chosenFile_ = fixtureDeck_.draw(random_); break;
    case 2: chosenFile_ = fixtures_.mutation(random_); break;
    case 3: chosenFile_ = fixtures_.disposable(); break;
    default: chosenFile_ = QString(); break;
    }
    const QString name = QFileInfo(chosenFile_).fileName();
    cover(chosenFile_.isEmpty() ? "open cancelled"
                                : "open " + (name.startsWith("mutation-") ? "mutation" : name.startsWith("disposable-") ? "disposable" : name));
    note(QString("open \"%1\"").arg(name));
    trigger("mnuFileOpen");
}

void SoakSession::reload()
{
    if (random_.chance(0.3)) {
        chosenFile_ = fixtures_.disposable();
        note("open a file, then delete it");
        cover("reload deleted");
        trigger("mnuFileOpen");
        QFile::remove(chosenFile_);
    }
    trigger("mnuFileReload");
}

void SoakSession::toolWindow()
{
    const QString item = random_.pick(toolItems_)->objectName();
    QWidget *open = toolWindowOf(item);
    if (open && open->isVisible() && random_.chance(0.35)) {
        note(QString("close %1").arg(open->objectName()));
        cover(QString("close %1").arg(open->objectName()));
        input_.count();
        open->close();
        return;
    }
    trigger(item);
}

void SoakSession::createSphere()
{
    QWidget *sphere = window().findChild<QWidget *>("frmSphereCreator", Qt::FindDirectChildrenOnly);
    if (!sphere || !sphere->isVisible()) {
        trigger("mnuToolsSphere");
        sphere = window().findChild<QWidget *>("frmSphereCreator", Qt::FindDirectChildrenOnly);
    }
    const QString radius = random_.chance(0.8) ? QString::number(random_.real(-5, 5), 'g', 4) : RandomEntryText(random_);
    const QString rsec = RandomSectionText(random_);
    const QString zsec = RandomSectionText(random_);
    note(QString("sphere R \"%1\" n_r \"%2\" n_z \"%3\"").arg(Shorten(radius), Shorten(rsec), Shorten(zsec)));
    cover("sphere");
    const std::pair<const char *, QString> entries[] = {{"txtRadius", radius}, {"txtRSec", rsec}, {"txtZSec", zsec}};
    for (const auto &[name, text] : entries) {
        auto *box = sphere->findChild<QLineEdit *>(name);
        QGuiApplication::clipboard()->setText(text);
        input_.key(box, Qt::Key_A, Qt::ControlModifier);
        input_.key(box, Qt::Key_V, Qt::ControlModifier);
    }
    if (random_.chance(0.1)) {
        auto *option = sphere->findChild<QRadioButton *>(random_.chance(0.5) ? "optDimension(1)" : "optDimension(0)");
        input_.press(option, QPointF(5, option->height() / 2), Qt::LeftButton, {});
        input_.release(option, QPointF(5, option->height() / 2), Qt::LeftButton, {});
    }
    auto *create = sphere->findChild<QPushButton *>("cmdCreate");
    input_.press(create, create->rect().center(), Qt::LeftButton, {});
    input_.release(create, create->rect().center(), Qt::LeftButton, {});
}

void SoakSession::menuByKeyboard()
{
    QList<QMenu *> menus;
    for (const QAction *a : window().menuBar()->actions())
        if (a->menu())
            menus << a->menu();
    QMenu *menu = random_.pick(menus);
    // The access key: the letter after the '&' of the title.
    const auto key = static_cast<Qt::Key>(QKeySequence::mnemonic(menu->title())[0].key());
    note(QString("menu by keyboard %1").arg(menu->objectName()));
    cover(QString("keyboard %1").arg(menu->objectName()));
    chosenFile_ = random_.chance(0.5) ? fixtures_.good() : QString();
    window().activateWindow();
    input_.key(f_.window.get(), key, Qt::AltModifier);
    if (!QApplication::activePopupWidget())
        menu->popup(window().mapToGlobal(QPoint(10, 10)));
    static const Qt::Key kWalk[] = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left};
    const int strokes = random_.between(0, 6);
    for (int i = 0; i < strokes; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        input_.key(popup, random_.pick(kWalk));
    }
    if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        QAction *lit = popup->activeAction();
        const bool exit = lit && lit->objectName() == "mnuFileExit";
        if (lit && !exit && random_.chance(0.7)) {
            note(QString("  chose %1").arg(lit->objectName()));
            cover(QString("keyboard chose %1").arg(lit->objectName()));
        }
        input_.key(popup, !exit && random_.chance(0.7) ? Qt::Key_Return : Qt::Key_Escape);
    }
    for (int guard = 0; guard < 5 && QApplication::activePopupWidget(); ++guard)
        QApplication::activePopupWidget()->close();
}

void SoakSession::aboutBox()
{
    // The modal box runs its own loop; the answerer closes it from there.
    trigger("mnuHelpAbout");
}

void SoakSession::resizeWindow()
{
    const QSize size = random_.chance(0.3) ? QSize(random_.between(1, 200), random_.between(1, 200))
                                           : QSize(random_.between(200, 1600), random_.between(150, 1200));
    note(QString("resize %1x%2").arg(size.width()).arg(size.height()));
    cover("resize");
    input_.count();
    f_.window->resize(size);
}

}  // namespace quadralis
