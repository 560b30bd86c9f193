#pragma once

#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/presets/HoverListBox.h"
#include "ui/presets/PresetBrowserRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The preset browser: a dark soft-shadowed panel with the factory-refresh
// notice (when the last refresh failed) and the list of folders and presets.
// It lives in a call-out box that owns it; the row actions go back to its
// owner through the callbacks. The folder expansion map is shared with the
// owner, so collapsed folders stay collapsed in the next browser, and neither
// side outlives the other's data.
class PresetCalloutContent : public juce::Component, public juce::ListBoxModel
{
public:
    struct Callbacks
    {
        std::function<void()> onDismiss;
        std::function<void (const juce::String&)> onChoose;
        std::function<void()> onSave;
        std::function<void()> onDelete;
    };

    PresetCalloutContent (PresetBrowserRows rows, std::shared_ptr<FolderExpansion> expansion, Callbacks callbacks,
                          bool deleteEnabled);
    ~PresetCalloutContent() override;

    // Rebuilds the visible rows after an expansion change: resizes the browser
    // (its top-left stays), and brings folder to the top, or, with no folder,
    // keeps the view and selects the current preset.
    void rebuildVisibleRows (const juce::String& folder);
    bool isFolderExpanded (const PresetBrowserRow& folderRow) const;
    // Sets the content's height and fits the enclosing call-out box to it, keeping its top-left.
    void applyHeightToMatchRows (int newHeight);
    // Selects the first current preset row (no scrolling) and asks resized to reveal it once.
    void selectCurrentRowOnLayout();

    const PresetBrowserRows& getVisibleRows() const noexcept { return visibleRows; }
    const PresetBrowserRows& getAllRows() const noexcept { return allRows; }
    bool isDeleteEnabled() const noexcept { return deleteEnabled; }
    HoverListBox& getListBox() noexcept { return listBox; }
    const Tobrek::ui::ModalMessageLabel& getNoticeLabel() const noexcept { return noticeLabel; }

    void paint (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;

private:
    void activateRow (int row);
    void closeAfterAction (const juce::Component::SafePointer<PresetCalloutContent>& self);
    void selectAndRevealCurrentRow();
    FolderExpansion& expansionMap() const { return *expansion; }

    Tobrek::ui::ModalMessageLabel noticeLabel;
    PresetBrowserRows visibleRows;
    PresetBrowserRows allRows;
    std::shared_ptr<FolderExpansion> expansion;
    Callbacks callbacks;
    bool deleteEnabled = false;
    bool selectPending = false;
    HoverListBox listBox { "PresetList", this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};
