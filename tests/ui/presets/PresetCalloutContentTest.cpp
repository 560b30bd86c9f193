// The browser's content without a window: row actions, collapsing, the
// factory-refresh notice and the rows' looks.
#include <gtest/gtest.h>

#include "state/PresetManager.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/presets/PresetBrowserModel.h"
#include "ui/presets/PresetCalloutContent.h"
#include "ui/presets/PresetRowPainter.h"
#include "ui/presets/PresetUiMetrics.h"

namespace
{
// Runs the content component with neither a window nor a controller, and turns its callbacks into
// text events so that tests can compare both the actions and their order. makeContent builds rows
// from four fixed keys and gives the content its callbacks, an expansion map and a size; click
// then calls the list's model method directly. Folder state lives in the shared map, so it can
// pass from one content to the next. The painter is tested apart from this, by drawing single rows
// into an image and reading one pixel.
struct Recorder
{
    juce::StringArray events;

    // The lambdas keep a pointer to this recorder, so it has to outlive the content; tests declare
    // it before the content, which is then destroyed first.
    PresetCalloutContent::Callbacks callbacks()
    {
        PresetCalloutContent::Callbacks c;
        c.onChoose = [this] (const juce::String& key) { events.add ("choose " + key); };
        c.onSave = [this] { events.add ("save"); };
        c.onDelete = [this] { events.add ("delete"); };
        c.onDismiss = [this] { events.add ("dismiss"); };
        return c;
    }
};

std::unique_ptr<PresetCalloutContent> makeContent (Recorder& recorder, const juce::String& active,
                                                   std::shared_ptr<FolderExpansion> expansion = {})
{
    // With everything expanded these keys make ten rows: three headers, four presets, separator,
    // save and delete, at a height of 10 * 28 + 8 = 288.
    juce::StringArray keys { "Factory/Default", "Factory/Kick", "Bass/X", "User/Mine" };
    auto rows = PresetBrowserModel::buildRows (buildPresetList (keys), active);
    if (expansion == nullptr)
        expansion = std::make_shared<FolderExpansion>();
    // This needs the rows before they are moved into the content. Entries already in a shared map
    // keep their value, so a collapsed folder stays collapsed.
    PresetBrowserModel::addMissingFolders (rows, *expansion);
    auto content = std::make_unique<PresetCalloutContent> (std::move (rows), expansion, recorder.callbacks(),
                                                           PresetBrowserModel::isDeleteEnabled (active));
    // The visible rows must exist before the size is set, because the height is worked out from
    // their number.
    content->rebuildVisibleRows ({});
    content->setSize (344, PresetBrowserModel::contentHeightFor ((int) content->getVisibleRows().size()));
    return content;
}

// Gives the first row of the kind, which for presets is Factory/Default, or -1 if there is none.
int indexOfKind (const PresetCalloutContent& c, int kind)
{
    const auto& rows = c.getVisibleRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == kind)
            return (int) i;
    return -1;
}

void click (PresetCalloutContent& c, int row)
{
    c.listBoxItemClicked (row, kit_test::mouseEvent (c, {}, kit_test::leftButton(), {}));
}
} // namespace

TEST (PresetCalloutContent, EachRowKindDoesItsThing)
{
    // The expected text fixes the order too: the action comes first, then the dismissal. A
    // separator does neither, so the browser stays open.
    const struct
    {
        const char* active;
        int kind;
        const char* events;
    } cases[] = {
        { "User/Mine", PresetBrowserRow::preset, "choose Factory/Default,dismiss" },
        { "User/Mine", PresetBrowserRow::save, "save,dismiss" },
        { "User/Mine", PresetBrowserRow::remove, "delete,dismiss" },
        { "Factory/Kick", PresetBrowserRow::remove, "dismiss" }, // dimmed: only closes
        { "", PresetBrowserRow::remove, "dismiss" },
        { "User/Mine", PresetBrowserRow::separator, "" },
    };

    for (const auto& c : cases)
    {
        Recorder recorder;
        auto content = makeContent (recorder, c.active);
        click (*content, indexOfKind (*content, c.kind));
        EXPECT_EQ (recorder.events.joinIntoString (","), c.events) << c.active << " " << c.kind;
    }

    // Rows that do not exist do nothing.
    Recorder recorder;
    auto content = makeContent (recorder, "User/Mine");
    click (*content, -1);
    click (*content, 999);
    EXPECT_TRUE (recorder.events.isEmpty());
}

TEST (PresetCalloutContent, AFolderClickCollapsesItAndTheMapOutlivesTheContent)
{
    Recorder recorder;
    auto expansion = std::make_shared<FolderExpansion>();
    auto content = makeContent (recorder, "User/Mine", expansion);
    const auto full = content->getVisibleRows().size();
    const int fullHeight = content->getHeight();

    click (*content, 0); // FACTORY
    // Default and Kick go: ten rows become eight, and the content shrinks itself from 288 to 232.
    EXPECT_EQ (content->getVisibleRows().size(), full - 2);
    EXPECT_EQ (content->getHeight(), fullHeight - 2 * PresetUiMetrics::rowHeight);
    EXPECT_EQ (content->getVisibleRows()[0].text, "FACTORY") << "the header stays";
    EXPECT_FALSE (expansion->at ("Factory"));
    EXPECT_TRUE (recorder.events.isEmpty()) << "a folder click keeps the browser open";

    content.reset();
    EXPECT_FALSE (expansion->at ("Factory")) << "the next browser starts from it";
    auto next = makeContent (recorder, "User/Mine", expansion);
    EXPECT_EQ (next->getVisibleRows().size(), full - 2);
    click (*next, 0);
    EXPECT_EQ (next->getVisibleRows().size(), full);
}

TEST (PresetCalloutContent, TheNoticeTakesAtMostHalfTheInnerHeight)
{
    Recorder recorder;
    auto content = makeContent (recorder, "User/Mine");
    EXPECT_FALSE (content->getNoticeLabel().isVisible());
    EXPECT_EQ (content->getListBox().getBounds(), juce::Rectangle<int> (4, 4, 336, content->getHeight() - 8));

    PresetManager::factoryInstallFailed = true;
    // The flag is picked up during layout, and JUCE lays out again only when the size really
    // changes, here from 288 to 120.
    content->setSize (344, 120);
    const auto& notice = content->getNoticeLabel();
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getText(), "Some factory presets couldn't be updated. If this continues, contact support.");
    EXPECT_GT (notice.getHeight(), 0);
    // Half of 120 less the padding of 8 is 56; the list takes what the notice leaves.
    EXPECT_LE (notice.getHeight(), (120 - 8) / 2);
    EXPECT_EQ (content->getListBox().getY(), 4 + notice.getHeight());
    EXPECT_EQ (content->getListBox().getBottom(), 120 - 4);
    // The flag is static and would otherwise show the notice in later tests as well.
    PresetManager::factoryInstallFailed = false;
}

TEST (PresetRowPainter, BackgroundsFollowKindStateAndHover)
{
    const auto paintRow = [] (const PresetBrowserRow& row, PresetRowPaintState s) {
        juce::Image image (juce::Image::ARGB, 300, 28, true);
        juce::Graphics g (image);
        s.width = 300;
        s.height = 28;
        paintPresetRow (g, row, s);
        // Right of any text, inside the rounded background.
        return image.getPixelAt (280, 14);
    };

    PresetBrowserRow current { PresetBrowserRow::preset, "User/Mine", "Mine", true, false };
    PresetBrowserRow other { PresetBrowserRow::preset, "User/Other", "Other", false, false };
    PresetBrowserRow remove { PresetBrowserRow::remove, {}, {}, false, false };

    PresetRowPaintState plain, hovered, selected;
    hovered.hovered = true;
    selected.selected = true;

    EXPECT_EQ (paintRow (current, plain), PresetRowColours::dark()) << "current without hover";
    EXPECT_EQ (paintRow (other, plain).getAlpha(), 0);
    const auto hover = paintRow (other, hovered);
    EXPECT_EQ (hover.getAlpha(), 0xD9);
    // ARGB images store premultiplied colours, so reading one back at partial alpha can be off by
    // one.
    EXPECT_NEAR (hover.getRed(), PresetRowColours::hover().getRed(), 1);
    EXPECT_EQ (paintRow (remove, selected).getAlpha(), 0) << "a dimmed delete row never turns dark";
    selected.deleteEnabled = true;
    EXPECT_EQ (paintRow (remove, selected), PresetRowColours::dark());
}

TEST (PresetCalloutContent, OpensWithTheRowAboveTheCurrentPresetAtTheTop)
{
    juce::StringArray keys;
    for (int i = 1; i <= 15; ++i)
        keys.add ("Factory/P" + juce::String (i));

    const struct
    {
        const char* active;
        int currentRow;
        int viewY;
    } cases[] = { { "Factory/P5", 5, 4 * PresetUiMetrics::rowHeight }, { "Factory/P1", 1, 0 }, { "User/None", -1, 0 } };

    for (const auto& c : cases)
    {
        Recorder recorder;
        auto rows = PresetBrowserModel::buildRows (buildPresetList (keys), c.active);
        // Fifteen presets, two headers, separator, save and delete. Numbers sort by value, so P5
        // is at row 5; plain text order would put P10 to P15 before P2.
        ASSERT_EQ (rows.size(), 20u);
        // The map is left empty here: a folder without an entry counts as expanded.
        PresetCalloutContent content (std::move (rows), std::make_shared<FolderExpansion>(), recorder.callbacks(), true);
        content.rebuildVisibleRows ({});
        // Asks for the selection before the size is set; the list can scroll to it only once
        // layout has given it a height.
        content.selectCurrentRowOnLayout();
        content.setSize (344, PresetBrowserModel::contentHeightFor (20));

        EXPECT_EQ (content.getListBox().getSelectedRow(), c.currentRow) << c.active;
        // For P5 the view starts at 4 * 28 = 112, inside the scroll range of 20 * 28 - 308 = 252.
        EXPECT_EQ (content.getListBox().getViewport()->getViewPositionY(), c.viewY) << c.active;
    }
}
