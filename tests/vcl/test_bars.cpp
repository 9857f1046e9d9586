// Progress bars and track bars: what a description sets shows on the widget, stepping, the
// platform's keys on a track bar and its OnChange.
#include "test_forms_support.h"
#include "test_views_support.h"
#include "vcl/comctrls.h"

#include <QProgressBar>
#include <QSlider>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::Found;
using vcltest::ReadForm;
namespace vt = vcl::testing;

namespace {

TEST(ProgressBar, PropertiesShowAndStepItStartsOverPastMax) {
    const auto form = ReadForm("    Bar1: TProgressBar { Min = 10 Max = 60 Position = 35 Step = 20 "
                               "Orientation = pbVertical }\n");
    form->Show();
    auto* bar = Found<TProgressBar>(form.get(), "Bar1");
    const auto* peer = vcltest::PeerOf<QProgressBar>(bar);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->minimum(), 10);
    EXPECT_EQ(peer->maximum(), 60);
    EXPECT_EQ(peer->value(), 35);
    EXPECT_EQ(peer->orientation(), Qt::Vertical);
    EXPECT_FALSE(peer->isTextVisible());

    bar->StepIt();
    EXPECT_EQ(bar->Position(), 55);
    bar->StepIt(); // 75 is 15 past Max: from Min again, 15 on
    EXPECT_EQ(bar->Position(), 25);
    EXPECT_EQ(peer->value(), 25);
    bar->StepBy(100);
    EXPECT_EQ(bar->Position(), 60);
    bar->SetPosition(-5);
    EXPECT_EQ(bar->Position(), 10);
    bar->SetMin(30);
    EXPECT_EQ(bar->Position(), 30);
}

QSlider* SliderOf(const TTrackBar* ABar) {
    return vcltest::PeerOf<QSlider>(ABar);
}

struct TKeyCase {
    const char* Name;
    const char* Properties;
    std::uint16_t Key;
    int Expected; // from Position 5
};

// The platform's keys: Right and Down towards Max by LineSize, Page Down by PageSize, Home and End
// to the ends; a vertical bar has Min at the top.
TEST(TrackBar, KeysMoveTheThumbAsOnThePlatform) {
    const TKeyCase cases[] = {
        {"Right", "", VK_RIGHT, 6},
        {"Left", "", VK_LEFT, 4},
        {"Down", "", VK_DOWN, 6},
        {"Page Down", "", VK_NEXT, 7},
        {"Page Up", "", VK_PRIOR, 3},
        {"End", "", VK_END, 10},
        {"vertical Down", "Orientation = trVertical", VK_DOWN, 6},
        {"vertical Page Down", "Orientation = trVertical", VK_NEXT, 7},
        {"vertical Up, LineSize 3", "Orientation = trVertical LineSize = 3", VK_UP, 2},
    };
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto form =
            ReadForm(std::string("    Bar1: TTrackBar { Position = 5 ") + c.Properties + " }\n");
        auto* bar = Found<TTrackBar>(form.get(), "Bar1");
        form->Show();
        Application->ProcessMessages();
        bar->SetFocus();
        vt::PressKey(c.Key);
        EXPECT_EQ(bar->Position(), c.Expected);
    }
}

TEST(TrackBar, PropertiesShowAndEveryChangeOfPositionRunsOnChangeOnce) {
    struct TChanges : TObject {
        TTrackBar* Bar = nullptr;
        std::vector<int> Seen;
        void Changed(TObject* /*Sender*/) { Seen.push_back(Bar->Position()); }
    } changes;
    const auto form = ReadForm("    Bar1: TTrackBar { Min = 2 Max = 20 Position = 4 Frequency = 5 "
                               "TickMarks = tmBoth OnChange = nil }\n");
    auto* bar = Found<TTrackBar>(form.get(), "Bar1");
    form->Show();
    QSlider* slider = SliderOf(bar);
    EXPECT_EQ(slider->minimum(), 2);
    EXPECT_EQ(slider->maximum(), 20);
    EXPECT_EQ(slider->value(), 4);
    EXPECT_EQ(slider->tickInterval(), 5);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksBothSides);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    bar->SetTickStyle(tsNone);
    EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
    const int width = bar->Width();
    bar->SetOrientation(trVertical); // the bar turns
    EXPECT_EQ(bar->Height(), width);
    EXPECT_TRUE(slider->invertedAppearance());

    changes.Bar = bar;
    bar->OnChange = TNotifyEvent::Bind<&TChanges::Changed>(&changes);
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd); // the user
    bar->SetPosition(9);                                         // the program
    bar->SetPosition(9);
    bar->SetMax(7); // the position follows the end
    EXPECT_EQ(changes.Seen, (std::vector<int>{5, 9, 7}));
    EXPECT_EQ(slider->value(), 7);
}

} // namespace

namespace {

// OnChange of a track bar moved by a key destroys the bar's form while Qt is inside the slider.
TEST(TrackBar, OnChangeMayDestroyTheForm) {
    struct TDestroyer : TObject {
        TForm* Form = nullptr;
        void Changed(TObject* /*Sender*/) {
            delete Form;
            Form = nullptr;
        }
    } destroyer;
    auto* form = ReadForm("    Bar1: TTrackBar { Position = 5 }\n").release();
    const TComponentRef<TForm> alive(form);
    form->Show();
    Application->ProcessMessages();
    auto* bar = Found<TTrackBar>(form, "Bar1");
    bar->SetFocus();
    destroyer.Form = form;
    bar->OnChange = TNotifyEvent::Bind<&TDestroyer::Changed>(&destroyer);
    vt::PressKey(VK_RIGHT);
    EXPECT_EQ(alive.Get(), nullptr);
    Application->ProcessMessages();
    delete alive.Get();
}

} // namespace
