// The analyzer started with "language.txt" = "german": translated menus and
// captions, the window title unchanged, numbers with a decimal comma and no
// thousands separator.
#include "analyzer/analyzerframe.h"
#include "analyzer/app.h"
#include "analyzer/tostring.h"
#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

namespace {

// Reads the texts of the running frame and calls kvo::toString directly; the language is settled
// when the program starts, so neither test switches it.
AnalyzerFrame* frame() { return wxGetApp().getFrame(); }

TEST(GermanStart, MenusCaptionsAndTitle) {
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(wxGetApp().getLanguage(), wxLANGUAGE_GERMAN);
  EXPECT_EQ(frame()->GetTitle(), "QMAnalyzer - www.corvane.example");
  wxMenuBar* lBar = frame()->GetMenuBar();
  EXPECT_EQ(lBar->GetMenuLabel(0), "&Datei");
  EXPECT_EQ(lBar->GetMenuLabel(1), "&Ansicht");
  EXPECT_EQ(lBar->GetMenuLabel(2), "&Messaufbau");
  EXPECT_EQ(lBar->GetMenuLabel(3), "&Hilfe");
  // Entries are found by id, since their text changes with the language. FromUTF8 is needed for
  // labels with an umlaut; the others are plain ASCII.
  EXPECT_EQ(lBar->FindItem(6216)->GetItemLabelText(), wxString::FromUTF8("Sprache wählen"));
  EXPECT_EQ(lBar->FindItem(6200)->GetItemLabelText(), "Neue Analyse...");
  EXPECT_EQ(frame()->getAuiManager().GetPane(frame()->getDevicesPanel()).caption, wxString::FromUTF8("Geräte"));
  frame()->SetSize(wxRect(0, 0, 1000, 700));
  ASSERT_TRUE(guitest::showAndWait(frame()));
  guitest::pump(300);
  EXPECT_TRUE(guitest::saveScreenshot(frame(), "german_frame"));
}

TEST(GermanStart, NumbersWithADecimalComma) {
  EXPECT_EQ(kvo::toString(12345.5, 1), L"12345,5");
  // Two is the most decimals shown, not a fixed number: 1.5 gives "1,5" and not "1,50".
  EXPECT_EQ(kvo::toString(1.5, 2), L"1,5");
  // false as the third argument keeps the decimal point even in a German program.
  EXPECT_EQ(kvo::toString(1.5, 2, false), L"1.5");
  EXPECT_EQ(kvo::toString(1234567), L"1234567");
}

}  // namespace
