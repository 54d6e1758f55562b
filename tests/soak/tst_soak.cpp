// A long random session with the real program: the main window started the
// way the viewer starts, its tool windows opened from the Tools menu, and a
// seeded stream of user events on every control. After every step the shared
// state, the controls and the tool windows must be sound, and once the mouse
// is up no timer may be left running.
//
//   QUADRALIS_SOAK_EVENTS  number of user events (default 20000)
//   QUADRALIS_SOAK_SEED    seed of the event stream (default 20010127)

#include "DisplaySurface.h"
#include "HoldButton.h"
#include "MainWindowFixture.h"
#include "SoakChecks.h"
#include "SoakFixtures.h"
#include "SoakInput.h"
#include "SoakRandom.h"
#include "StartupSequence.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <thread>

namespace {

constexpr long long kDefaultEvents = 20000;
constexpr quint64 kDefaultSeed = 20010127;
// The longest one step may take before the session counts as hung.
constexpr int kHangSeconds = 120;

// The offscreen platform warns about every raise and keyboard grab it cannot
// do; those lines would bury anything the session has to say.
QtMessageHandler g_previousHandler = nullptr;
void DropPlatformNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith("This plugin does not support"))
        return;
    g_previousHandler(type, context, message);
}

long long EnvNumber(const char *name, long long fallback)
{
    bool ok = false;
    const long long value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// The program's own event loop for `ms` milliseconds, so that 1 ms timers
// tick as often as they do in the viewer (QTest::qWait sleeps in between).
void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Aborts the process (with the seed and the step it stopped at) when the
// session makes no progress for kHangSeconds: a hang must fail, not stall CI.
class Watchdog {
public:
    explicit Watchdog(quint64 seed) : seed_(seed), thread_([this] { run(); }) {}
    ~Watchdog()
    {
        done_ = true;
        thread_.join();
    }
    void progress(long long step) { step_ = step; }

private:
    void run()
    {
        long long seen = -1;
        int stalled = 0;
        while (!done_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const long long now = step_;
            stalled = now == seen ? stalled + 1 : 0;
            seen = now;
            if (stalled * 200 >= kHangSeconds * 1000) {
                std::fprintf(stderr, "soak: no progress for %d s at step %lld (QUADRALIS_SOAK_SEED=%llu)\n", kHangSeconds,
                             now, static_cast<unsigned long long>(seed_));
                std::abort();
            }
        }
    }
    const quint64 seed_;
    std::atomic<long long> step_{0};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

const Qt::MouseButton kMouseButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton,
                                         Qt::ForwardButton};
const Qt::KeyboardModifier kModifierBits[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                              Qt::MetaModifier};

const char *const kHoldButtons[12] = {"cmdRotate(0)",    "cmdRotate(1)",    "cmdRotate(2)",   "cmdRotate(3)",
                                      "cmdRotate(4)",    "cmdRotate(5)",    "cmdTransDown(0)", "cmdTransDown(1)",
                                      "cmdTransDown(2)", "cmdTransDown(3)", "cmdZoom(0)",      "cmdZoom(1)"};

// Shift, Ctrl and Alt from the bits 1, 2 and 4.
Qt::KeyboardModifiers KeysOf(int bits)
{
    Qt::KeyboardModifiers keys;
    for (int i = 0; i < 3; ++i)
        if (bits & (1 << i))
            keys |= kModifierBits[i];
    return keys;
}

QString ButtonName(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return "left";
    case Qt::RightButton: return "right";
    case Qt::MiddleButton: return "middle";
    case Qt::BackButton: return "back";
    case Qt::ForwardButton: return "forward";
    default: return "none";
    }
}

QString KeysName(Qt::KeyboardModifiers keys)
{
    QString name;
    if (keys & Qt::ShiftModifier) name += "Shift+";
    if (keys & Qt::ControlModifier) name += "Ctrl+";
    if (keys & Qt::AltModifier) name += "Alt+";
    if (keys & Qt::MetaModifier) name += "Meta+";
    return name.isEmpty() ? "no key" : name.chopped(1);
}

QString Shorten(const QString &text)
{
    return text.size() <= 24 ? text : text.left(20) + QString("...(%1 chars)").arg(text.size());
}

}  // namespace

// One random session on one main window.
class SoakSession {
public:
    SoakSession(quint64 seed, const QString &sourceDir)
        : random_(seed), answers_(seed ^ 0x5eed), fixtures_(sourceDir, random_), fixtureDeck_(fixtures_.all())
    {
        std::vector<std::pair<int, Qt::MouseButton>> holds;
        for (int b = 0; b < 12; ++b)
            for (Qt::MouseButton mb : kMouseButtons)
                holds.emplace_back(b, mb);
        holdDeck_ = Deck(holds);
        std::vector<std::pair<int, Qt::MouseButton>> drags;
        for (int keys = 0; keys < 8; ++keys)
            for (Qt::MouseButton mb : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton})
                drags.emplace_back(keys, mb);
        dragDeck_ = Deck(drags);
        f_.window->setMessagePresenter([this](const QString &text) { presentMessage(text); });
        f_.window->setOpenFileChooser([this] {
            input_.count();
            return chosenFile_;
        });
        // Modal dialogs (the About box) are answered as a user would.
        QObject::connect(&modalAnswerer_, &QTimer::timeout, &modalAnswerer_, [this] { answerModalDialog(); });
        modalAnswerer_.start(5);
    }

    frmMain &window() { return *f_.window; }
    GlobalVariables &gv() { return f_.gv; }
    SoakInput &input() { return input_; }
    const QStringList &problems() const { return problems_; }
    int programEnds() const { return f_.programEnds; }

    void start(const QString &cwd) { RunStartup(*f_.window, f_.gv, {}, QFile::encodeName(cwd).toStdString()); }

    // One random step; its description goes to the trace.
    void step()
    {
        switch (random_.weighted({20, 14, 14, 6, 18, 6, 10, 4, 5, 2, 6, 3, 2, 1, 2, 1})) {
        case 0: holdButton(); break;
        case 1: clickButton(); break;
        case 2: dragDisplay(); break;
        case 3: hoverDisplay(); break;
        case 4: typeIntoBox(); break;
        case 5: editKeys(); break;
        case 6: useScrollBar(); break;
        case 7: turnWheel(); break;
        case 8: openFile(); break;
        case 9: reload(); break;
        case 10: toolWindow(); break;
        case 11: createSphere(); break;
        case 12: menuByKeyboard(); break;
        case 13: aboutBox(); break;
        case 14: resizeWindow(); break;
        default: trigger("mnuViewRefresh"); break;
        }
    }

    // Back in the event loop with the mouse up: posted events and deferred
    // deletes run, then every timer of the window must stop by itself.
    QStringList settle()
    {
        QStringList found;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        QStringList running = runningTimers();
        while (!running.isEmpty() && clock.elapsed() < 2000) {
            RunEventLoop(1);
            running = runningTimers();
        }
        if (!running.isEmpty())
            found << "timers still running with the mouse up: " + running.join(", ");
        if (gv().Rotating)
            found << "Rotating is still set with the mouse up";
        if (window().DragHeld)
            found << "DragHeld is still set with the mouse up";
        for (HoldButton *b : window().findChildren<HoldButton *>())
            if (b->isDown() || b->isHeld())
                found << b->objectName() + " is still down with the mouse up";
        if (QApplication::activeModalWidget())
            found << "a modal window is still open";
        if (QApplication::activePopupWidget())
            found << "a popup is still open";
        if (messageDepth_ != 0 || maxMessageDepth_ > 1)
            found << QString("messages nested %1 deep").arg(maxMessageDepth_);
        return found;
    }

    QStringList runningTimers() const
    {
        QStringList names;
        for (const QTimer *t : f_.window->findChildren<QTimer *>())
            if (t->isActive())
                names << (t->objectName().isEmpty() ? QString("unnamed QTimer of ") + t->parent()->metaObject()->className()
                                                    : t->objectName());
        return names;
    }

    // Opens all three tool windows, then File > Exit: they close first, then the program ends.
    QStringList exitProgram()
    {
        QStringList found;
        QList<QPointer<QWidget>> tools;
        for (const char *item : {"mnuToolsSphere", "mnuMatrixOps", "mnuShowPoints"})
            trigger(item);
        for (const char *name : {"frmSphereCreator", "frmMatrix", "frmShowPoints"})
            tools << QPointer<QWidget>(window().findChild<QWidget *>(name, Qt::FindDirectChildrenOnly));
        trigger("mnuFileExit");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget> &t : tools)
            if (t && t->isVisible())
                found << t->objectName() + " still open after File > Exit";
        if (f_.programEnds != 1)
            found << QString("File > Exit ended the program %1 times").arg(f_.programEnds);
        if (!runningTimers().isEmpty())
            found << "timers running after File > Exit: " + runningTimers().join(", ");
        return found;
    }

    QStringList missedCoverage() const
    {
        QStringList missed;
        auto expect = [&](const QString &what) {
            if (!coverage.count(what))
                missed << what;
        };
        for (const char *window : {"frmMain", "frmSphereCreator", "frmMatrix", "frmShowPoints"})
            for (const char *kind : {"/box", "/button"})
                if (!controlDecks_.count(QString(window) + kind))
                    missed << QString(window) + kind;
        for (const auto &[key, deck] : controlDecks_) {
            const char *label = key.endsWith("/box") ? "box " : key.endsWith("/button") ? "click " : "scroll ";
            for (const QString &name : deck.items())
                expect(label + name);
        }
        expect("scroll VScroll1");
        for (const auto &[index, mb] : holdDeck_.items())
            expect(QString("hold %1 %2").arg(kHoldButtons[index], ButtonName(mb)));
        for (const auto &[bits, mb] : dragDeck_.items())
            expect(QString("drag %1 %2").arg(KeysName(KeysOf(bits)), ButtonName(mb)));
        for (const QString &path : fixtureDeck_.items())
            expect(path.isEmpty() ? QString("open cancelled") : "open " + QFileInfo(path).fileName());
        for (const char *other : {"open mutation", "open disposable", "reload deleted", "open cancelled", "sphere",
                                  "resize", "hover", "wheel", "edit keys", "menu mnuHelpAbout", "menu mnuViewRefresh",
                                  "close frmSphereCreator", "close frmMatrix", "close frmShowPoints"})
            expect(other);
        return missed;
    }

    QStringList trace() const { return QStringList(trace_.begin(), trace_.end()); }
    long long steps() const { return steps_; }
    void nextStep() { ++steps_; }

    // How often each kind of use was met: "hold cmdRotate(3) right", "drag Shift+Ctrl left", ...
    std::map<QString, int> coverage;
    std::map<QString, int> messages;
    int messageCount = 0;

private:
    void note(const QString &what)
    {
        trace_.push_back(QString("#%1 @%2 %3").arg(steps_).arg(input_.events()).arg(what));
        if (trace_.size() > 40)
            trace_.pop_front();
    }
    void cover(const QString &what) { ++coverage[what]; }

    void presentMessage(const QString &text)
    {
        ++messageCount;
        ++messages[text.left(48)];
        if (text.isEmpty())
            problems_ << "an empty message was shown";
        ++messageDepth_;
        maxMessageDepth_ = std::max(maxMessageDepth_, messageDepth_);
        // A modal box runs an event loop of its own while it is open.
        if (answers_.chance(0.25))
            QCoreApplication::processEvents();
        --messageDepth_;
    }

    void answerModalDialog()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        switch (answers_.below(4)) {
        case 0: QTest::keyClick(modal, Qt::Key_Escape); break;
        case 1: QTest::keyClick(modal, Qt::Key_Return); break;
        case 2:
            if (auto *ok = modal->findChild<QPushButton *>("cmdOK")) {
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            }
            [[fallthrough]];
        default: modal->close(); break;
        }
    }

    // --- what the user can reach -------------------------------------------------

    QList<QWidget *> openWindows()
    {
        QList<QWidget *> windows{f_.window.get()};
        for (const char *name : {"frmSphereCreator", "frmMatrix", "frmShowPoints"})
            if (QWidget *w = window().findChild<QWidget *>(name, Qt::FindDirectChildrenOnly); w && w->isVisible())
                windows << w;
        return windows;
    }
    template <typename T>
    QList<T *> reachable(QWidget *in)
    {
        QList<T *> found;
        for (T *w : in->findChildren<T *>())
            if (w->isVisibleTo(in) && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_") &&
                (in != f_.window.get() || w->window() == in))
                found << w;
        return found;
    }
    QWidget *anyWindow() { return random_.pick(openWindows()); }

    // The next control of its kind in `in`, each reached once a round.
    template <typename T>
    T *drawControl(QWidget *in, const QList<T *> &controls, const char *kind)
    {
        if (controls.isEmpty())
            return nullptr;
        std::vector<QString> names;
        for (T *c : controls)
            names.push_back(c->objectName());
        std::sort(names.begin(), names.end());
        Deck<QString> &deck = controlDecks_[in->objectName() + '/' + kind];
        if (deck.size() != names.size())
            deck = Deck<QString>(names);
        const QString name = deck.draw(random_);
        for (T *c : controls)
            if (c->objectName() == name)
                return c;
        return nullptr;
    }

    Qt::MouseButton anyButton()
    {
        return random_.pick({Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::RightButton, Qt::MiddleButton,
                             Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton});
    }
    Qt::KeyboardModifiers anyKeys()
    {
        Qt::KeyboardModifiers keys;
        const int bits = random_.chance(0.1) ? random_.below(16) : random_.below(8);
        for (int i = 0; i < 4; ++i)
            if (bits & (1 << i))
                keys |= kModifierBits[i];
        return keys;
    }
    QPointF pointIn(const QWidget *w, double spill = 0)
    {
        const double dx = w->width() * spill, dy = w->height() * spill;
        QPointF p(random_.real(-dx, w->width() + dx), random_.real(-dy, w->height() + dy));
        if (random_.chance(0.7))
            p = p.toPoint();
        return p;
    }
    void pause(int maxMs) { RunEventLoop(random_.between(0, maxMs)); }

    void trigger(const char *action)
    {
        QAction *a = window().findChild<QAction *>(action);
        note(QString("menu %1").arg(action));
        cover(QString("menu %1").arg(action));
        input_.count();
        a->trigger();
    }

    // --- the steps --------------------------------------------------------------

    // A press held on one of the twelve press-and-hold buttons, with other
    // buttons, moves and keystrokes while it is down.
    void holdButton()
    {
        const auto [index, mb] = holdDeck_.draw(random_);
        HoldButton *b = window().findChild<HoldButton *>(kHoldButtons[index]);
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

    // Any other button, check box or option of any open window: pressed with
    // some mouse button and let go (on it or off it), double-clicked, or
    // pressed with the Space key.
    void clickButton()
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

    DisplaySurface *topSurface()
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

    // A drag over the display with any buttons and modifier keys, changed on
    // the way; the events run at the pace of a hand, with the event loop
    // turning between some of them.
    void dragDisplay()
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

    // Moves without a button: the point readout marks what is under the cursor.
    void hoverDisplay()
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

    QLineEdit *anyBox()
    {
        QWidget *in = anyWindow();
        return drawControl(in, reachable<QLineEdit>(in), "box");
    }

    // New text in a box: typed over a selection, pasted, appended, or typed
    // after deleting what was there.
    void typeIntoBox()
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

    // Editing keys in a box: deleting, moving, undo and redo, the clipboard.
    void editKeys()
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

    // A scroll bar: keys, clicks on arrows and groove (held long enough to
    // repeat now and then), the thumb dragged anywhere.
    void useScrollBar()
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
            QStyleOptionSlider option;
            option.initFrom(bar);
            option.orientation = bar->orientation();
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.sliderPosition = bar->sliderPosition();
            option.sliderValue = bar->value();
            option.singleStep = bar->singleStep();
            option.pageStep = bar->pageStep();
            option.upsideDown = bar->invertedAppearance();
            const QRect thumb =
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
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

    void turnWheel()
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

    // File > Open with a chosen file: the bundled scene, the next prepared
    // file (good, broken, empty, binary, too large, missing, a folder), a
    // fresh mutation, one to delete later, or the dialog cancelled.
    void openFile()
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

    // File > Reload, sometimes after the loaded file was deleted.
    void reload()
    {
        const QString current = QString::fromStdString(gv().CurrentFile);
        if (QFileInfo(current).fileName().startsWith("disposable-") && random_.chance(0.5)) {
            note("delete " + QFileInfo(current).fileName());
            cover("reload deleted");
            QFile::remove(current);
        }
        trigger("mnuFileReload");
    }

    // A tool window opened (or brought to the front) from the Tools menu, or closed.
    void toolWindow()
    {
        struct Tool {
            const char *window;
            const char *item;
        };
        static const Tool kTools[] = {{"frmSphereCreator", "mnuToolsSphere"},
                                      {"frmMatrix", "mnuMatrixOps"},
                                      {"frmShowPoints", "mnuShowPoints"}};
        const Tool &tool = random_.pick(kTools);
        QWidget *open = window().findChild<QWidget *>(tool.window, Qt::FindDirectChildrenOnly);
        if (open && open->isVisible() && random_.chance(0.35)) {
            note(QString("close %1").arg(tool.window));
            cover(QString("close %1").arg(tool.window));
            input_.count();
            open->close();
            return;
        }
        trigger(tool.item);
    }

    // The sphere creator's entries and Create, the 4D choice now and then.
    void createSphere()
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

    // A menu of the menu bar opened with the keyboard and walked with the
    // arrow keys; Return chooses whatever is lit, except File > Exit.
    void menuByKeyboard()
    {
        struct Title {
            const char *menu;
            Qt::Key key;
        };
        static const Title kTitles[] = {{"mnuFile", Qt::Key_F}, {"mnuView", Qt::Key_V}, {"mnuTools", Qt::Key_T},
                                        {"mnuHelp", Qt::Key_H}};
        const Title &title = random_.pick(kTitles);
        note(QString("menu by keyboard %1").arg(title.menu));
        cover(QString("keyboard %1").arg(title.menu));
        chosenFile_ = random_.chance(0.5) ? fixtures_.good() : QString();
        window().activateWindow();
        input_.key(f_.window.get(), title.key, Qt::AltModifier);
        if (!QApplication::activePopupWidget()) {
            QMenu *menu = window().findChild<QMenu *>(title.menu);
            menu->popup(window().mapToGlobal(QPoint(10, 10)));
        }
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

    void aboutBox()
    {
        // The modal box runs its own loop; the answerer closes it from there.
        trigger("mnuHelpAbout");
    }

    // The window edge dragged to any size, the tiny ones included.
    void resizeWindow()
    {
        const QSize size = random_.chance(0.3) ? QSize(random_.between(1, 200), random_.between(1, 200))
                                               : QSize(random_.between(200, 1600), random_.between(150, 1200));
        note(QString("resize %1x%2").arg(size.width()).arg(size.height()));
        cover("resize");
        input_.count();
        f_.window->resize(size);
    }

    MainWindowFixture f_;
    SoakRandom random_;
    SoakRandom answers_;  // for the boxes: when they appear depends on timing
    SoakFixtures fixtures_;
    Deck<QString> fixtureDeck_;
    Deck<std::pair<int, Qt::MouseButton>> holdDeck_;  // button index, mouse button
    Deck<std::pair<int, Qt::MouseButton>> dragDeck_;  // Shift/Ctrl/Alt bits, mouse button
    std::map<QString, Deck<QString>> controlDecks_;    // by window and kind: control names
    SoakInput input_;
    QTimer modalAnswerer_;
    QString chosenFile_;
    QStringList problems_;
    std::deque<QString> trace_;
    long long steps_ = 0;
    int messageDepth_ = 0;
    int maxMessageDepth_ = 0;
};

class tst_Soak : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void randomSession();

private:
    QTemporaryDir configDir_;
};

void tst_Soak::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", configDir_.path().toUtf8());
    QVERIFY(QFile::exists(qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/hypercube.4d"));
    g_previousHandler = qInstallMessageHandler(DropPlatformNoise);
}

void tst_Soak::randomSession()
{
    const long long target = EnvNumber("QUADRALIS_SOAK_EVENTS", kDefaultEvents);
    const quint64 seed = static_cast<quint64>(EnvNumber("QUADRALIS_SOAK_SEED", kDefaultSeed));
    qInfo("soak: QUADRALIS_SOAK_SEED=%llu QUADRALIS_SOAK_EVENTS=%lld", static_cast<unsigned long long>(seed), target);

    // The program's current folder holds the default scene and the two cursors.
    const QString dataDir = qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data";
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dataDir);

    Watchdog watchdog(seed);
    SoakSession session(seed, qEnvironmentVariable("QUADRALIS_SOURCE_DIR"));
    session.start(dataDir);
    QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
    QCOMPARE(session.gv().NumPoints, int16_t(16));

    QElapsedTimer clock;
    clock.start();
    qint64 slowest = 0;
    long long loadedSteps = 0;
    QString slowestStep;
    auto failure = [&](const QStringList &found) {
        return QString("seed %1, step %2, event %3:\n  %4\nlast steps:\n  %5")
            .arg(seed)
            .arg(session.steps())
            .arg(session.input().events())
            .arg(found.join("\n  "), session.trace().join("\n  "));
    };

    while (session.input().events() < target) {
        session.nextStep();
        watchdog.progress(session.steps());
        QElapsedTimer stepClock;
        stepClock.start();
        session.step();
        loadedSteps += session.gv().FileLoaded;
        QStringList found = session.settle();
        found << session.problems() << soak::StateProblems(session.gv())
              << soak::ControlProblems(session.gv(), session.window()) << soak::ToolProblems(session.window());
        if (stepClock.elapsed() > slowest) {
            slowest = stepClock.elapsed();
            slowestStep = session.trace().isEmpty() ? QString() : session.trace().constLast();
        }
        if (!found.isEmpty())
            QFAIL(qPrintable(failure(found)));
    }
    const qint64 elapsed = clock.elapsed();

    const QStringList atExit = session.exitProgram();
    QVERIFY2(atExit.isEmpty(), qPrintable(failure(atExit)));
    QDir::setCurrent(previousDir);

    qInfo("soak: %lld events in %lld steps, %lld ms; %d messages; %lld frames drawn; a scene loaded after %lld%% of "
          "the steps; slowest step %lld ms: %s",
          session.input().events(), session.steps(), elapsed, session.messageCount,
          session.window().renderer().FramesDrawn(), 100 * loadedSteps / std::max(1LL, session.steps()), slowest,
          qPrintable(slowestStep));
    if (qEnvironmentVariableIsSet("QUADRALIS_SOAK_VERBOSE")) {
        for (const auto &[what, n] : session.coverage)
            qInfo("  %6d  %s", n, qPrintable(what));
        for (const auto &[text, n] : session.messages)
            qInfo("  %6d  message \"%s\"", n, qPrintable(text));
    }

    // A full-length session reaches every control of every window, each
    // press-and-hold button with each mouse button, each drag with each
    // modifier combination, and every prepared file.
    if (target >= kDefaultEvents) {
        const QStringList missed = session.missedCoverage();
        QVERIFY2(missed.isEmpty(), qPrintable("never exercised: " + missed.join(", ")));
    }
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
