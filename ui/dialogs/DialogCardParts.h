#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BarButton;
namespace Tobrek::ui { class ModalMessageLabel; }

// Pieces that every dialog card shares: the header line (the maker's name and
// a bar, then the title right after it) and the look of its buttons.
namespace TobDialog::CardParts
{
// The fixed text of the header label.
const juce::String& headerText();

// Sets up the header label ("Tobrek  |", bold) and the title label, and adds
// both to the card, visible.
void setUpHeader (juce::Component& card, juce::Label& headerLabel, juce::Label& titleLabel,
                  const juce::String& title);

// Sets up the message label (white, centred, text height of the cards) with
// its text, and adds it to the card, visible.
void setUpMessage (juce::Component& card, Tobrek::ui::ModalMessageLabel& messageLabel, const juce::String& message);

// Width of the header label: its text's visible glyphs on one line, rounded
// up, + 10, at most rowWidth.
int headerLabelWidth (const juce::Label& headerLabel, int rowWidth);

// Places both labels in a header row of rowHeight (at most the card height).
void layOutHeader (juce::Label& headerLabel, juce::Label& titleLabel, int cardWidth, int cardHeight,
                   int rowHeight);

// The dialog-button look: light text, role colours, pink hover, corners 12,
// 128 x 32.
void styleButton (BarButton& button);

// Places buttons left to right, 148 apart and centred, on the card's button row.
void layOutButtonRow (std::initializer_list<BarButton*> buttons, int cardWidth, int cardHeight);
} // namespace TobDialog::CardParts
