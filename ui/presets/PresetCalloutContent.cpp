/*
 * Draws the browser panel and its list, and turns a click or the Return key into a folder toggle
 * or a callback. The constructor only stores the rows; the list stays empty until
 * rebuildVisibleRows fills the vector that the list model methods read. A folder row flips its
 * entry in the shared map and rebuilds, which can resize the panel and the call-out box around it.
 * Preset, save and delete rows run their callback and then ask to be dismissed, through a safe
 * pointer because a callback may destroy this component. selectCurrentRowOnLayout sets a flag that
 * the next resized uses up.
 */
#include "ui/presets/PresetCalloutContent.h"

#include "state/PresetManager.h"
#include "ui/kit/SoftShadow.h"
#include "ui/kit/ThemePalette.h"
#include "ui/presets/PresetBrowserModel.h"
#include "ui/presets/PresetRowPainter.h"
#include "ui/presets/PresetUiMetrics.h"
#include "ui/presets/PresetUiTexts.h"

namespace
{
using namespace PresetUiMetrics;

// The panel's body is shaded from one palette colour and stays translucent: alpha 0xE6 is 230 of
// 255, about 90 percent, at the top, and 0xD6 is about 84 percent at the bottom. The casts pick
// the byte overload of withAlpha, since a plain int would be ambiguous with the float one.
SoftPanelStyle browserPanelStyle()
{
    const auto panel = ThemePalette::colour (3);
    SoftPanelStyle s;
    s.shadowColour1 = juce::Colours::black.withAlpha ((juce::uint8) 0x4C);
    s.shadowRadius1 = 36;
    s.shadowSpread1 = 5.0f;
    s.shadowOffsetY1 = 10.0f;
    s.shadowColour2 = panel.brighter (0.24f).withAlpha ((juce::uint8) 0x24);
    s.shadowRadius2 = 24;
    s.shadowSpread2 = 2.0f;
    s.shadowOffsetY2 = 2.0f;
    s.bodyTopColour = panel.brighter (0.16f).withAlpha ((juce::uint8) 0xE6);
    s.bodyBottomColour = panel.darker (0.24f).withAlpha ((juce::uint8) 0xD6);
    s.borderColour = juce::Colours::white.withAlpha ((juce::uint8) 0x2E);
    s.glossColour = juce::Colours::white.withAlpha ((juce::uint8) 0x08);
    s.shadeColour = juce::Colours::black.withAlpha ((juce::uint8) 0x2E);
    s.cornerRadius = panelCornerRadius;
    s.borderThickness = 1.0f;
    return s;
}

} // namespace

// A null map is replaced by a new one, so expansionMap can dereference it without a check.
PresetCalloutContent::PresetCalloutContent (PresetBrowserRows rows, std::shared_ptr<FolderExpansion> expansionMap,
                                            Callbacks cb, bool canDelete)
    : allRows (std::move (rows)),
      expansion (expansionMap != nullptr ? std::move (expansionMap) : std::make_shared<FolderExpansion>()),
      callbacks (std::move (cb)),
      deleteEnabled (canDelete)
{
    // The panel has see-through parts, so JUCE must paint what lies behind it first.
    setOpaque (false);
    setWantsKeyboardFocus (true);

    listBox.setRowHeight (rowHeight);
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000));
    listBox.setColour (juce::ListBox::outlineColourId, juce::Colour (0x00000000));
    listBox.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    listBox.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF383838));
    addAndMakeVisible (listBox);
}

PresetCalloutContent::~PresetCalloutContent()
{
    // Detaches the list from this model, so that it cannot call back while the members are being
    // destroyed.
    listBox.setModel (nullptr);
}

bool PresetCalloutContent::isFolderExpanded (const PresetBrowserRow& folderRow) const
{
    return PresetBrowserModel::isFolderExpanded (expansionMap(), folderRow);
}

void PresetCalloutContent::rebuildVisibleRows (const juce::String& folder)
{
    auto* viewport = listBox.getViewport();
    // Read first, because updating the list and resizing the box can both move the view.
    const auto viewPosition = viewport->getViewPosition();

    // The new rows must be in place before updateContent, which asks getNumRows for their count.
    visibleRows = PresetBrowserModel::visibleRows (allRows, expansionMap());
    listBox.updateContent();

    const int newHeight = PresetBrowserModel::contentHeightFor ((int) visibleRows.size());
    if (newHeight != getHeight())
        applyHeightToMatchRows (newHeight);

    if (folder.isNotEmpty())
    {
        // A header at index 3 puts the view three row heights down; index 0 and a header that is
        // not found both go to the top. JUCE limits the position to the content, so a header near
        // the end may sit lower in the view.
        const int index = PresetBrowserModel::folderRowIndex (visibleRows, folder);
        viewport->setViewPosition (viewPosition.x, index > 0 ? rowHeight * index : 0);
        listBox.deselectAllRows();
    }
    else
    {
        viewport->setViewPosition (viewPosition);
        // With a visible current preset the restored view gives way to one that opens on that row.
        // The old position stays when the preset is missing or inside a collapsed folder.
        const int current = PresetBrowserModel::firstCurrentRow (visibleRows);
        if (current >= 0)
        {
            // The first true stops the list from scrolling by itself; the next line sets the view.
            listBox.selectRow (current, true, true);
            viewport->setViewPosition (viewPosition.x, PresetBrowserModel::openingViewY (current));
        }
        else
        {
            listBox.deselectAllRows();
        }
    }

    repaint();
}

void PresetCalloutContent::applyHeightToMatchRows (int newHeight)
{
    // Outside a call-out box there is nothing to fit, so the content alone is resized.
    auto* box = findParentComponentOfClass<juce::CallOutBox>();
    if (box == nullptr)
    {
        setSize (getWidth(), newHeight);
        return;
    }

    // A fade started by the desktop's animator ends by restoring the bounds
    // the box had when it began; it goes on from here with the new ones.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    const bool fading = animator.isAnimating (box);
    // false leaves the box as it looks now instead of jumping to the end of the fade.
    if (fading)
        animator.cancelAnimation (box, false);

    // Taken before the content is resized, because a call-out box repositions itself when its
    // content changes size. The box is then given exactly the content's size and put back at this
    // corner.
    const auto topLeft = box->getPosition();
    setSize (getWidth(), newHeight);
    box->setSize (getWidth(), newHeight);
    box->setTopLeftPosition (topLeft);

    if (fading)
    {
        // The alpha reached so far tells how much time is left: at 0.25, three quarters of fadeMs
        // remain. The minimum of 1 ms covers a box that is already fully opaque.
        const auto remaining = (int) std::ceil ((1.0f - box->getAlpha()) * (float) fadeMs);
        animator.animateComponent (box, box->getBounds(), 1.0f, juce::jmax (1, remaining), false, 1.0, 1.0);
    }

    // JUCE may place the box again once the resize has been handled.
    juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
    // The box may be deleted during the delay; the safe pointer then makes this do nothing.
    juce::Timer::callAfterDelay (repositionDelayMs, [safeBox, topLeft] {
        if (auto* b = safeBox.getComponent())
            b->setTopLeftPosition (topLeft);
    });
}

void PresetCalloutContent::selectCurrentRowOnLayout()
{
    const int current = PresetBrowserModel::firstCurrentRow (visibleRows);
    if (current < 0)
        return;
    listBox.selectRow (current, true, true);
    // Scrolling waits for the layout, since the view position is limited by the list's bounds,
    // which may not be set yet.
    selectPending = true;
}

void PresetCalloutContent::selectAndRevealCurrentRow()
{
    // Searched again, because the visible rows may have changed since the reveal was requested.
    const int current = PresetBrowserModel::firstCurrentRow (visibleRows);
    if (current < 0)
        return;
    listBox.selectRow (current, true, true);
    auto* viewport = listBox.getViewport();
    viewport->setViewPosition (viewport->getViewPositionX(), PresetBrowserModel::openingViewY (current));
}

void PresetCalloutContent::paint (juce::Graphics& g)
{
    drawSoftShadow (g, browserPanelStyle(), getLocalBounds().toFloat());
}

void PresetCalloutContent::resized()
{
    // Clamped so that a panel smaller than its padding gives empty child bounds, not negative
    // ones.
    const int innerWidth = juce::jmax (getWidth() - panelPadding, 0);
    const int innerHeight = juce::jmax (getHeight() - panelPadding, 0);

    // Read at each layout, so a change of the flag shows at the next resize.
    if (PresetManager::factoryInstallFailed.load())
    {
        if (noticeLabel.getParentComponent() != this)
            addAndMakeVisible (noticeLabel);
        noticeLabel.setVisible (true);
        noticeLabel.setMessageFont (juce::Font (noticeFontHeight));
        noticeLabel.setColour (juce::Label::textColourId, juce::Colours::white);
        noticeLabel.setText (PresetUiTexts::factoryNotice, juce::dontSendNotification);
        // Measured after the font and text are set. The notice gets at most half the height: with
        // 300 available and 200 needed, it takes 150 and leaves 150 for the list.
        const int lh = juce::jmin (noticeLabel.getTextHeightForWidth (innerWidth), innerHeight / 2, innerHeight);
        noticeLabel.setBounds (panelInset, panelInset, innerWidth, lh);
        listBox.setBounds (panelInset, panelInset + lh, innerWidth, innerHeight - lh);
    }
    else
    {
        noticeLabel.setVisible (false);
        listBox.setBounds (panelInset, panelInset, innerWidth, innerHeight);
    }

    // Runs after the list has its bounds, and clears the flag first so that one request reveals
    // the row once.
    if (selectPending)
    {
        selectPending = false;
        selectAndRevealCurrentRow();
    }
}

int PresetCalloutContent::getNumRows() { return (int) visibleRows.size(); }

void PresetCalloutContent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= (int) visibleRows.size())
        return;

    const auto& r = visibleRows[(size_t) row];
    PresetRowPaintState state;
    state.width = width;
    state.height = height;
    state.selected = selected;
    state.hovered = listBox.getHoverRow() == row;
    state.deleteEnabled = deleteEnabled;
    // Rows other than folders count as expanded, so the map is consulted for headers alone.
    state.folderExpanded = r.kind != PresetBrowserRow::folder || isFolderExpanded (r);
    paintPresetRow (g, r, state);
}

void PresetCalloutContent::listBoxItemClicked (int row, const juce::MouseEvent&) { activateRow (row); }

void PresetCalloutContent::returnKeyPressed (int lastRowSelected) { activateRow (lastRowSelected); }

void PresetCalloutContent::activateRow (int row)
{
    if (row < 0 || row >= (int) visibleRows.size())
        return;

    // A copy, not a reference: a folder click replaces the vector, and a callback may destroy this
    // object together with its rows.
    const auto r = visibleRows[(size_t) row];
    const juce::Component::SafePointer<PresetCalloutContent> self (this);

    switch (r.kind)
    {
        case PresetBrowserRow::folder:
        {
            const auto name = r.folderName();
            // C++17 evaluates the right side first. A folder without an entry therefore still
            // reads as expanded and its first click stores false; inserting the entry first would
            // make it read as collapsed.
            expansionMap()[name] = ! isFolderExpanded (r);
            rebuildVisibleRows (name);
            listBox.deselectAllRows();
            return;
        }

        case PresetBrowserRow::preset:
        {
            listBox.selectRow (row, true, true);
            // The callback is copied to a local so that it survives its own call even if that
            // destroys this object. Save and delete do the same.
            if (auto choose = callbacks.onChoose)
                choose (r.key);
            closeAfterAction (self);
            return;
        }

        case PresetBrowserRow::save:
        {
            if (auto save = callbacks.onSave)
                save();
            closeAfterAction (self);
            return;
        }

        case PresetBrowserRow::remove:
        {
            // With deletion disabled the click does nothing but close the browser.
            if (deleteEnabled)
                if (auto remove = callbacks.onDelete)
                    remove();
            closeAfterAction (self);
            return;
        }

        default:
            // A click on the separator must not leave it selected.
            listBox.deselectAllRows();
            return;
    }
}

void PresetCalloutContent::closeAfterAction (const juce::Component::SafePointer<PresetCalloutContent>& self)
{
    // Goes through self, as the callback may have deleted the content; in that case there is
    // nothing left to dismiss.
    if (auto* content = self.getComponent())
        if (auto dismiss = content->callbacks.onDismiss)
            dismiss();
}
