// A recorded page replays only what meets the visible part, under the
// clipping each operation was drawn with.
#include "printing/PageRecording.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Logs what reaches it, clips included.
class EventCanvas final : public PageCanvas {
public:
    // Each call that reaches the canvas, in order, as a short string, so a test compares the whole
    // sequence at once.
    std::vector<std::string> events;

protected:
    // Only the top-left corner is logged; the colour is ignored.
    void DoFillRect(const PxRect &r, RgbValue) override
    {
        events.push_back("fill " + std::to_string(r.left) + "," + std::to_string(r.top));
    }
    void DoDrawLine(int x1, int y1, int, int) override
    {
        events.push_back("line " + std::to_string(x1) + "," + std::to_string(y1));
    }
    void DoDrawText(const CanvasFont &, double, double, const std::string &t) override
    {
        events.push_back("text " + t);
    }
    // An empty clip logs "noclip"; every playback in these tests begins with one.
    void DoSetClip(const std::optional<PxRect> &r) override
    {
        events.push_back(r ? "clip " + std::to_string(r->left) : "noclip");
    }
};

class Recording : public ::testing::Test {
protected:
    // Declared before page, which is built from it, because members are initialised in declaration
    // order.
    FixedMeasurer measurer{10, 45};
    PageRecording page{measurer};

    void SetUp() override
    {
        page.Clear(2550, 3300);
        page.FillRect({0, 0, 2550, 3300}, kWhite);
        page.DrawText({}, 100, 100, "top");
        page.DrawLine(0, 1600, 2550, 1600);
        page.SetClip({1000, 3000, 1100, 3100});
        page.DrawText({}, 1000, 3000, "clipped");
        // Its position lies outside the clip set just before, so the recording keeps no operation
        // for it.
        page.DrawText({}, 2000, 3000, "outside its clip");
        page.ClearClip();
        page.DrawText({}, 100, 3200, "bottom");
    }
    std::vector<std::string> Play(const PxRect &visible)
    {
        EventCanvas c;
        page.Play(c, visible);
        return c.events;
    }
};

TEST_F(Recording, EveryOperationOnTheWholePage)
{
    EXPECT_EQ(page.OperationCount(), 5u); // the text clipped away entirely is not kept
    // Clip changes are replayed around the operations they govern but are not counted among the
    // five.
    EXPECT_EQ(Play({0, 0, 2550, 3300}),
              (std::vector<std::string>{"noclip", "fill 0,0", "text top", "line 0,1600",
                                        "clip 1000", "text clipped", "noclip", "text bottom"}));
}

TEST_F(Recording, OnlyWhatMeetsTheVisiblePart)
{
    EXPECT_EQ(Play({0, 0, 300, 200}), (std::vector<std::string>{"noclip", "fill 0,0", "text top"}));
    // "bottom" lies below this view and is skipped, yet the clip is still cleared after "clipped".
    EXPECT_EQ(
        Play({900, 2900, 1200, 3050}),
        (std::vector<std::string>{"noclip", "fill 0,0", "clip 1000", "text clipped", "noclip"}));
    // The line starts at x 0, outside this view, and still plays: its whole span counts, not its
    // start point.
    EXPECT_EQ(Play({2000, 1500, 2100, 1700}),
              (std::vector<std::string>{"noclip", "fill 0,0", "line 0,1600"}));
}

TEST_F(Recording, OriginMovesWhatIsRecorded)
{
    page.Clear(100, 100);
    // The origin shifts operations as they are recorded; resetting it afterwards does not move the
    // fill back.
    page.SetOrigin(30, 40);
    page.FillRect({0, 0, 10, 10}, kBlack);
    page.SetOrigin(0, 0);
    EXPECT_EQ(Play({0, 0, 100, 100}), (std::vector<std::string>{"noclip", "fill 30,40"}));
    // A view that ends exactly where the fill begins gets only the opening "noclip": touching is
    // not meeting.
    EXPECT_TRUE(Play({0, 0, 30, 40}).size() == 1u);
}

} // namespace
