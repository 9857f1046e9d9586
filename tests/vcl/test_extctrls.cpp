// Bevels, images and their pictures, splitters and timers: what a description sets shows, a drag
// resizes the neighbour within its limits, and a timer that is stopped or gone never fires again.
#include "forms_testing.h"
#include "test_forms_support.h"
#include "vcl/controls_p.h"
#include "vcl/description.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::TExceptionRecorder;

namespace {

QWidget* PeerOf(const TControl* AControl) {
    return detail::TControlAccess::Peer(AControl);
}

QImage Grab(const TControl* AControl) {
    return PeerOf(AControl)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// A picture Width by Height: red, with a blue top left pixel; the rest of the text as given.
std::string PictureText(int AWidth, int AHeight, const std::string& AName = "sample") {
    std::string text = "picture " + AName + "\nr = #FF0000\nb = #0000FF\n";
    for (int y = 0; y < AHeight; ++y) {
        std::string row(static_cast<std::size_t>(AWidth), 'r');
        if (y == 0)
            row[0] = 'b';
        text += row + "\n";
    }
    return text;
}

// Runs the message loop until ADone, for at most a few seconds (a fault, not a slow machine, makes
// it last that long).
bool RunUntil(const std::function<bool()>& ADone) {
    QElapsedTimer clock;
    clock.start();
    while (!ADone()) {
        if (clock.elapsed() > 5000)
            return false;
        Application->ProcessMessages();
        QThread::msleep(1);
    }
    return true;
}

// Runs the message loop for about AMilliseconds.
void RunFor(int AMilliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < AMilliseconds) {
        Application->ProcessMessages();
        QThread::msleep(1);
    }
}

// --- From a description to the screen -------------------------------------------------------------

const char* const ShapesForm = R"(frmShapes: TForm {
    Bevel1: TBevel { Left = 0 Top = 0 Width = 40 Height = 10 Shape = bsTopLine Style = bsRaised }
    Bevel2: TBevel { Left = 0 Top = 20 Width = 40 Height = 10 Shape = bsBottomLine }
    Image1: TImage {
        Left = 50  Top = 0  Width = 20  Height = 20
        Stretch = True
        Hint = "회사 로고"
        Picture = [
            "picture logo",
            "r = #FF0000",
            "b = #0000FF",
            "br",
            "rr",
        ]
    }
    Image2: TImage { Left = 80 Top = 0 AutoSize = True Picture = ["picture dot", "g = #00FF00", "ggg"] }
    Panel1: TPanel {
        Align = alClient
        Splitter1: TSplitter { Align = alTop MinSize = 10 ResizeStyle = rsUpdate AutoSnap = False }
    }
    Timer1: TTimer { Interval = 250 Enabled = False }
})";

TEST(ExtControlsFromADescription, PropertiesShowOnScreen) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    ReadComponent(&form, TDescription{"shapes.form", ShapesForm});
    form.Show();
    const auto find = [&](const char* AName) { return form.FindComponent(AName); };

    // A raised line: light above dark; lowered: dark above light, along its edge.
    auto* top = static_cast<TBevel*>(find("Bevel1"));
    const QImage raised = Grab(top);
    const QPalette palette = PeerOf(top)->palette();
    const QRgb light = palette.color(QPalette::Light).rgb();
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    EXPECT_EQ(raised.pixel(5, 0), light);
    EXPECT_EQ(raised.pixel(5, 1), dark);
    const QImage lowered = Grab(static_cast<TBevel*>(find("Bevel2")));
    EXPECT_EQ(lowered.pixel(5, 8), dark);
    EXPECT_EQ(lowered.pixel(5, 9), light);
    EXPECT_NE(lowered.pixel(5, 0), dark); // nothing along the top

    // Stretched over 20 by 20, the 2 by 2 picture's blue pixel fills the top left quarter.
    auto* image = static_cast<TImage*>(find("Image1"));
    EXPECT_EQ(image->Picture()->Width(), 2);
    EXPECT_EQ(image->Picture()->Name(), "logo");
    const QImage shown = Grab(image);
    EXPECT_EQ(shown.pixel(0, 0), 0xFF0000FFU);
    EXPECT_EQ(shown.pixel(9, 9), 0xFF0000FFU);
    EXPECT_EQ(shown.pixel(10, 9), 0xFFFF0000U);
    EXPECT_EQ(shown.pixel(19, 19), 0xFFFF0000U);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(PeerOf(image));
    EXPECT_EQ(a->role(), QAccessible::Graphic);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), "회사 로고");
    auto* dot = static_cast<TImage*>(find("Image2"));
    EXPECT_EQ(dot->BoundsRect(), Bounds(80, 0, 3, 1)); // AutoSize

    auto* splitter = static_cast<TSplitter*>(find("Splitter1"));
    EXPECT_EQ(splitter->MinSize(), 10);
    EXPECT_EQ(splitter->ResizeStyle(), rsUpdate);
    EXPECT_EQ(PeerOf(splitter)->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(PeerOf(splitter))->role(), QAccessible::Splitter);

    auto* timer = static_cast<TTimer*>(find("Timer1"));
    EXPECT_EQ(timer->Interval(), 250U);
    EXPECT_FALSE(timer->Enabled());
}

// A faulty picture in a description is named by the file's line that holds it.
TEST(ExtControlsFromADescription, AFaultyPictureNamesItsLine) {
    const std::string text = "frmBad: TForm {\n"          // 1
                             "    Image1: TImage {\n"     // 2
                             "        Picture = [\n"      // 3
                             "            \"picture\",\n" // 4
                             "            \"r = #FF0000\",\n"
                             "            \"rr\",\n" // 6
                             "            \"r\",\n"  // 7
                             "        ]\n"
                             "    }\n"
                             "}\n";
    TForm form(nullptr);
    try {
        ReadComponent(&form, TDescription{"bad.form", text});
        ADD_FAILURE() << "the picture was taken";
    } catch (const EDescriptionError& e) {
        EXPECT_EQ(e.Message(), "bad.form(7): Picture line 4: a row has 1 characters, 2 expected");
    }
}

// --- Pictures -----------------------------------------------------------------------------------

TEST(Picture, TakesTheSizeOfItsRowsAndRefusesAFaultyTextWhole) {
    TPicture picture;
    EXPECT_TRUE(picture.Empty());
    picture.LoadFromText(PictureText(3, 2));
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);
    EXPECT_EQ(picture.Pixel(0, 0), 0xFF0000FFU);
    EXPECT_EQ(picture.Pixel(2, 1), 0xFFFF0000U);
    EXPECT_EQ(picture.Pixel(3, 0), 0U);

    struct TCase {
        const char* Text;
        const char* Message;
    };
    for (const TCase& c : {
             TCase{"picture\nr = #FF0000\nrr\nr\n", "Picture line 4: a row has 1 characters, 2 expected"},
             TCase{"picture\nr = #FF0000\n", "Picture line 1: the picture has no rows"},
             TCase{"picture a\nr = #FF0000\nr\n\npicture b\nr = #FF0000\nr\n",
                   "Picture line 5: a second picture, where Picture holds one"},
             TCase{"rr\n", "Picture line 1: a picture begins with a line \"picture [name]\""},
         }) {
        SCOPED_TRACE(c.Text);
        try {
            picture.LoadFromText(c.Text);
            ADD_FAILURE() << "taken";
        } catch (const ETextLineError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(picture.Width(), 3); // as it was
    }
    picture.Clear();
    EXPECT_TRUE(picture.Empty());
}

// Where the picture goes in the control: at its own size from the corner, stretched, kept in shape
// while it is made to fit (and shrunk when too large, stretched or not), in the middle.
TEST(Image, DestRectFollowsStretchProportionalAndCenter) {
    struct TCase {
        int PictureWidth = 0;
        int PictureHeight = 0;
        bool Stretch = false;
        bool Proportional = false;
        bool Center = false;
        TRect Expected; // in a control 100 by 50
    };
    const TCase cases[] = {
        {20, 10, false, false, false, Rect(0, 0, 20, 10)},
        {20, 10, true, false, false, Rect(0, 0, 100, 50)},
        {20, 10, false, false, true, Rect(40, 20, 60, 30)},
        {20, 10, true, true, false, Rect(0, 0, 100, 50)},   // the same shape as the control
        {10, 10, true, true, true, Rect(25, 0, 75, 50)},    // square: the height decides
        {40, 10, true, true, false, Rect(0, 0, 100, 25)},   // wide: the width decides
        {200, 50, false, true, false, Rect(0, 0, 100, 25)}, // too large: shrunk without Stretch
        {20, 10, false, true, false, Rect(0, 0, 20, 10)},   // small: kept without Stretch
        {20, 100, false, true, true, Rect(45, 0, 55, 50)},  // tall, too large, in the middle
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.PictureWidth << "x" << c.PictureHeight << " stretch " << c.Stretch
                     << " proportional " << c.Proportional << " center " << c.Center);
        TImage image(nullptr);
        image.SetBounds(0, 0, 100, 50);
        image.Picture()->LoadFromText(PictureText(c.PictureWidth, c.PictureHeight));
        image.SetStretch(c.Stretch);
        image.SetProportional(c.Proportional);
        image.SetCenter(c.Center);
        EXPECT_EQ(image.DestRect(), c.Expected);
    }
}

TEST(Image, TheTextFollowsAPictureTheProgramLoadsAndAFaultyTextGoesBack) {
    TForm form(nullptr);
    auto* image = new TImage(&form);
    image->SetParent(&form);
    form.Show();
    image->Picture()->LoadFromText(PictureText(2, 2, "first"));
    EXPECT_EQ(image->PictureText()->Lines(), image->Picture()->Lines());
    const std::vector<std::string> good = image->PictureText()->Lines();
    EXPECT_THROW(image->PictureText()->SetLines({"picture", "r = #FF0000", "rr", "r"}), ETextLineError);
    EXPECT_EQ(image->PictureText()->Lines(), good);
    EXPECT_EQ(image->Picture()->Name(), "first");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(PeerOf(image))->text(QAccessible::Name).toStdString(),
              "first"); // no hint: the picture's name
}

// --- Splitters ----------------------------------------------------------------------------------

// Presses the left button on the splitter, moves by the steps given and lets go, as a person does.
void Drag(TControl* ASplitter, const std::vector<QPoint>& ASteps, bool ARelease = true) {
    QWidget* bar = PeerOf(ASplitter);
    QPoint global = bar->mapToGlobal(QPoint(1, 1));
    const auto send = [&](QEvent::Type AType, Qt::MouseButton AButton, Qt::MouseButtons AButtons) {
        QWidget* target = PeerOf(ASplitter);
        const QPointF local = target->mapFromGlobal(QPointF(global));
        QMouseEvent event(AType, local, QPointF(global), AButton, AButtons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint& step : ASteps) {
        global += step;
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    }
    if (ARelease)
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

// A form with a control along one edge, the splitter beyond it and a client control.
struct TSplitterFixture : TObject {
    TForm Form{nullptr};
    TPanel* Side;
    TSplitter* Splitter;
    TPanel* Rest;
    std::vector<int> Moved; // the side's size at each OnMoved
    int Limit = -1;         // OnCanResize refuses sizes above it

    explicit TSplitterFixture(TAlign AAlign)
        : Side(new TPanel(&Form)), Splitter(new TSplitter(&Form)), Rest(new TPanel(&Form)) {
        Form.SetBounds(0, 0, 400, 300);
        Form.Show();
        Side->SetParent(&Form);
        Side->SetBounds(0, 0, 100, 100);
        Side->SetAlign(AAlign);
        Splitter->SetAlign(AAlign);
        // Beyond the side, towards the middle.
        Splitter->SetBounds(AAlign == alRight ? 0 : 100, AAlign == alBottom ? 0 : 100, 3, 3);
        Splitter->SetParent(&Form);
        Rest->SetParent(&Form);
        Rest->SetAlign(alClient);
        Splitter->OnMoved = TNotifyEvent::Bind<&TSplitterFixture::OnMoved>(this);
        Splitter->OnCanResize = TCanResizeEvent::Bind<&TSplitterFixture::CanResize>(this);
    }
    [[nodiscard]] int SideSize() const {
        return Side->Align() == alLeft || Side->Align() == alRight ? Side->Width() : Side->Height();
    }
    void OnMoved(TObject* /*Sender*/) { Moved.push_back(SideSize()); }
    void CanResize(TObject* /*Sender*/, int& NewSize, bool& Accept) {
        Accept = Limit < 0 || NewSize <= Limit;
    }
};

// Dragging towards the middle grows the control it resizes, on every edge, and the splitter stays
// next to it.
TEST(Splitter, ADragResizesTheNeighbourOnEveryEdge) {
    struct TCase {
        TAlign Align = alNone;
        QPoint Towards; // towards the middle by 10
    };
    for (const TCase& c : {TCase{alLeft, {10, 0}}, TCase{alRight, {-10, 0}}, TCase{alTop, {0, 10}},
                           TCase{alBottom, {0, -10}}}) {
        SCOPED_TRACE(std::string(TEnumTraits<TAlign>::Info().NameOf(c.Align)));
        TSplitterFixture f(c.Align);
        f.Splitter->SetResizeStyle(rsUpdate);
        ASSERT_EQ(f.Splitter->ResizeControl(), f.Side);
        Drag(f.Splitter, {c.Towards, c.Towards, -c.Towards});
        EXPECT_EQ(f.SideSize(), 110);
        EXPECT_EQ(f.Moved, (std::vector<int>{110, 120, 110})); // with rsUpdate, as it goes
        EXPECT_EQ(f.Splitter->ResizeControl(), f.Side);        // still next to it
        EXPECT_EQ(vcl::testing::PeerBounds(f.Side), f.Side->BoundsRect());
    }
}

TEST(Splitter, TheSizeKeepsMinSizeForBothSidesSnapsAndAsksOnCanResize) {
    TSplitterFixture f(alLeft);
    f.Splitter->SetResizeStyle(rsUpdate);
    f.Splitter->SetMinSize(30);
    const int most = f.Form.ClientWidth() - 3 - 30;
    Drag(f.Splitter, {{1000, 0}});
    EXPECT_EQ(f.SideSize(), most);
    f.Splitter->SetAutoSnap(false);
    Drag(f.Splitter, {{-most + 10, 0}});
    EXPECT_EQ(f.SideSize(), 30);
    f.Splitter->SetAutoSnap(true);
    Drag(f.Splitter, {{-20, 0}});
    EXPECT_EQ(f.SideSize(), 0); // folded away; it can be dragged out again
    Drag(f.Splitter, {{50, 0}});
    EXPECT_EQ(f.SideSize(), 50);
    f.Limit = 60;
    f.Moved.clear();
    Drag(f.Splitter, {{5, 0}, {10, 0}, {-12, 0}}); // to 55, not to 65, to 53
    EXPECT_EQ(f.Moved, (std::vector<int>{55, 53}));
}

// With rsPattern (the default) and rsLine a line shows where the control will end; the control is
// resized once, when the button is let go.
TEST(Splitter, WithALineTheControlIsResizedWhenTheButtonIsLetGo) {
    for (const TResizeStyle style : {rsPattern, rsLine, rsNone}) {
        SCOPED_TRACE(static_cast<int>(style));
        TSplitterFixture f(alLeft);
        EXPECT_EQ(f.Splitter->ResizeStyle(), rsPattern);
        f.Splitter->SetResizeStyle(style);
        const auto shownWidgets = [&f] {
            int n = 0;
            for (const QWidget* w : PeerOf(&f.Form)->findChildren<QWidget*>())
                n += w->isVisible() ? 1 : 0;
            return n;
        };
        const int widgets = shownWidgets();
        Drag(f.Splitter, {{10, 0}, {10, 0}}, false);
        EXPECT_EQ(f.SideSize(), 100);
        EXPECT_TRUE(f.Moved.empty());
        EXPECT_EQ(shownWidgets(), widgets + (style == rsNone ? 0 : 1)); // the line
        QWidget* bar = PeerOf(f.Splitter);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), bar->mapToGlobal(QPointF(21, 1)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
        EXPECT_EQ(f.SideSize(), 120);
        EXPECT_EQ(f.Moved, (std::vector<int>{120}));
        EXPECT_EQ(shownWidgets(), widgets);
    }
}

// The control being resized goes in the middle of a drag: the drag ends, nothing dangles.
TEST(Splitter, TheResizedControlMayGoDuringADrag) {
    TSplitterFixture f(alLeft);
    Drag(f.Splitter, {{10, 0}}, false);
    delete f.Side;
    f.Side = nullptr;
    QWidget* bar = PeerOf(f.Splitter);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), bar->mapToGlobal(QPointF(30, 1)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), bar->mapToGlobal(QPointF(30, 1)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    EXPECT_TRUE(f.Moved.empty());
}

// --- Timers -------------------------------------------------------------------------------------

struct TTicks : TObject {
    int Count = 0;
    std::function<void(TTimer*)> Then; // what a tick does besides counting
    void Tick(TObject* Sender) {
        ++Count;
        if (Then)
            Then(static_cast<TTimer*>(Sender));
    }
};

TEST(Timer, FiresWhileEnabledAndNeverOnceStopped) {
    TTicks ticks;
    TComponent owner(nullptr);
    auto* timer = new TTimer(&owner);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1000U);
    timer->SetInterval(5);
    timer->OnTimer = TNotifyEvent::Bind<&TTicks::Tick>(&ticks);
    ASSERT_TRUE(RunUntil([&] { return ticks.Count >= 3; }));

    // A period that has passed already fires no more once the timer is stopped.
    QThread::msleep(20);
    timer->SetEnabled(false);
    const int stopped = ticks.Count;
    RunFor(30);
    EXPECT_EQ(ticks.Count, stopped);
    timer->SetEnabled(true);
    timer->SetInterval(0); // no period: nothing runs
    RunFor(30);
    EXPECT_EQ(ticks.Count, stopped);
    timer->SetInterval(5);
    ASSERT_TRUE(RunUntil([&] { return ticks.Count > stopped; }));

    QThread::msleep(20);
    delete timer; // and so does a timer that is gone
    const int gone = ticks.Count;
    RunFor(30);
    EXPECT_EQ(ticks.Count, gone);
}

// The handler stops the timer or destroys it (its owner) while Qt delivers the tick; an exception
// goes to the application and the timer goes on.
TEST(Timer, TheHandlerMayStopOrDestroyItsTimerOrFail) {
    TTicks ticks;
    auto* owner = new TComponent(nullptr);
    auto* timer = new TTimer(owner);
    timer->SetInterval(1);
    timer->OnTimer = TNotifyEvent::Bind<&TTicks::Tick>(&ticks);
    ticks.Then = [&owner](TTimer* /*ATimer*/) {
        delete owner;
        owner = nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return owner == nullptr; }));
    RunFor(20);
    EXPECT_EQ(ticks.Count, 1);

    TTimer stopping(nullptr);
    stopping.SetInterval(1);
    ticks.Count = 0;
    ticks.Then = [](TTimer* ATimer) { ATimer->SetEnabled(false); };
    stopping.OnTimer = TNotifyEvent::Bind<&TTicks::Tick>(&ticks);
    ASSERT_TRUE(RunUntil([&] { return ticks.Count == 1; }));
    RunFor(20);
    EXPECT_EQ(ticks.Count, 1);

    TExceptionRecorder recorder;
    ticks.Count = 0;
    ticks.Then = [](TTimer*) { throw EInvalidOperation("tick failed"); };
    stopping.SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return ticks.Count >= 2; }));
    ASSERT_GE(recorder.Messages.size(), 2U);
    EXPECT_EQ(recorder.Messages.front(), "tick failed");
}

} // namespace
