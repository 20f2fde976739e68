/*
 * Appends the shared parts of the summary pages to a page text that the caller owns and goes on
 * filling. The head carries the styles and small script functions; the tab bar and the Edit button
 * are links that call those functions and use those styles, so they work only in a page that has
 * the head. A click ends in an assignment to window.location, through which the page hands a
 * request to the program.
 */
#include "velorit/SummaryPageFrame.h"

#include "velorit/SummaryPageStrings.h"
#include "utLangString.h"
#include "vrkPagePolicy.h"

namespace SummaryPageFrame {

namespace {

// An address inside a quoted url() of the style: characters that could end it are percent-encoded.
std::u16string ImageUrl(const std::u16string& folder, const char16_t* name) {
  std::u16string out;
  // Folder and name are joined first, so both go through the same encoding.
  for (const char16_t unit : folder + name) {
    // The comparison with the blank also takes in the control characters. A percent sign is let
    // through, so a folder address that is already encoded is not encoded twice.
    if (unit == u'\'' || unit == u'"' || unit == u'(' || unit == u')' || unit == u'\\' || unit == u'<' ||
        unit == u'>' || unit <= u' ') {
      static const char16_t kHex[] = u"0123456789ABCDEF";
      out += u'%';
      // The characters that get here are all below 0x80, so two hex digits are enough: a blank,
      // 0x20, becomes %20 and an apostrophe, 0x27, becomes %27.
      out += kHex[(unit >> 4) & 0xF];
      out += kHex[unit & 0xF];
    } else {
      out += unit;
    }
  }
  return out;
}

}  // namespace

// Appends bare rules, so the page must have an open style element at this point.
void WriteSquareButtonRules(std::u16string& page, const std::u16string& imageFolder) {
  auto image = [&](const char16_t* name) { return u"url('" + ImageUrl(imageFolder, name) + u"')"; };
  // The link draws the left picture and the span inside it the right one, so the button grows with
  // its caption. The left padding of 9px keeps the span off the left picture.
  page += u"a.squarebutton { background: transparent " + image(u"square-blue-left.gif") +
          u" no-repeat top left; display: block; float: right; font: normal 12px Arial; line-height: 15px;"
          u" height: 23px; padding-left: 9px; text-decoration: none; }\n";
  page += u"a:link.squarebutton, a:visited.squarebutton, a:active.squarebutton { color: #494949; }\n";
  page += u"a.squarebutton span { background: transparent " + image(u"square-blue-right.gif") +
          u" no-repeat top right; display: block; padding: 4px 9px 4px 0; }\n";
  // Hovering loads no other picture: it shows the bottom of the same two, which therefore need the
  // normal look at the top and the hover look at the bottom.
  page += u"a.squarebutton:hover { background-position: bottom left; }\n"
          u"a.squarebutton:hover span { background-position: bottom right; color: black; }\n";
}

void WritePageHead(std::u16string& page, const std::u16string& imageFolder) {
  auto image = [&](const char16_t* name) { return u"url('" + ImageUrl(imageFolder, name) + u"')"; };
  page += u"<head>\n" + vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kFilesAndBlocks) + u"<style type='text/css'>\n";
  page +=
      // The page's inset is the body's padding alone, so that nothing reaches past the pane's edge.
      u"html, body { margin: 0; background-color: rgb(232,244,255); font-family: arial, courier, serif; }\n"
      u"body { padding: 10px; }\n"
      u".data_table { border-collapse: collapse; background-color: rgb(222,239,255); width: 360px; }\n"
      u".data_row { background-color: rgb(90,90,255); }\n"
      u".data_header { font-size: 18px; color: rgb(255,255,255); padding: 2px 4px; vertical-align: bottom; }\n"
      u".data_var { font-size: 14px; padding: 2px 4px 2px 2px; white-space: nowrap; }\n"
      u".data_var1 { font-size: 14px; padding: 4px 2px; font-weight: bold; white-space: nowrap; }\n"
      u".data_var2 { font-size: 14px; padding: 4px 2px 4px 15px; white-space: nowrap; }\n"
      u".data { font-size: 14px; padding: 2px 4px 2px 6px; white-space: nowrap; }\n"
      u".data_name { max-width: 250px; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }\n"
      u".data1 { font-size: 14px; font-weight: bold; padding: 4px; text-align: right; white-space: nowrap; }\n"
      u".data2 { font-size: 14px; padding: 4px; text-align: right; white-space: nowrap; }\n"
      u".shadetabs { border-bottom: 1px solid gray; margin-bottom: 1em; }\n"
      u".shadetabs ul { padding: 3px 0; margin-left: 0; margin-top: 1px; margin-bottom: 0; font: bold 12px Verdana;"
      u" list-style-type: none; text-align: left; }\n"
      u".shadetabs li { display: inline; margin: 0; }\n";
  page += u".shadetabs li a { text-decoration: none; padding: 3px 7px; margin-right: 3px; border: 1px solid #778;"
          u" color: #2d2b2b; background: white " +
          image(u"shade.gif") + u" top left repeat-x; }\n";
  page += u".shadetabs li a:visited { color: #2d2b2b; }\n"
          u".shadetabs li a:hover { text-decoration: underline; color: #2d2b2b; }\n"
          u".shadetabs li.selected { position: relative; top: 1px; }\n";
  // The selected tab sits one pixel lower than the others, and its white lower border covers the
  // gray line under the bar there, so that it looks joined to the page.
  page += u".shadetabs li.selected a { background-image: " + image(u"shadeactive.gif") +
          u"; border-bottom-color: white; }\n";
  page += u".shadetabs li.selected a:hover { text-decoration: none; }\n";
  WriteSquareButtonRules(page, imageFolder);
  // The function names are used by the links written below and must match them.
  // switchPage('TimeTab') goes to switch:TimeTab.
  page += u"</style>\n<script type=\"text/javascript\">\n<!--\n"
          u"function switchPage(page) { window.location = 'switch:' + page; }\n"
          u"function editInfo() { window.location = 'cmd:editInfo'; }\n"
          u"function editEquip() { window.location = 'cmd:editEquip'; }\n"
          u"// -->\n</script>\n</head>\n";
}

void WriteTabBar(std::u16string& page, int32_t pageIndex) {
  struct TabItem {
    uint32_t label;
    const char16_t* link;
  };
  // The position in this array is the page index, so the order has to be that of the enum Tab; the
  // loop bound 5 has to follow its length.
  static constexpr TabItem kTabs[] = {{IDS_TAB_SUMMARY, u"SummaryTab"},
                                      {IDS_TAB_TIME, u"TimeTab"},
                                      {IDS_TAB_DISTANCE, u"DistanceTab"},
                                      {IDS_TAB_SPEED, u"SpeedTab"},
                                      {IDS_TAB_ELEVATION, u"ElevationTab"}};
  page += u"<div class=\"shadetabs\">\n<ul>\n";
  for (int32_t i = 0; i < 5; ++i) {
    page += u"<li ";
    if (i == pageIndex) page += u"class=\"selected\"";
    // The address is run as script. switchPage returns nothing, so the browser keeps the page and
    // does not replace it with a result.
    page += u"><a href=\"javascript:OnClick=switchPage('";
    page += kTabs[i].link;
    page += u"')\">";
    page += LoadLangString(kTabs[i].label).GetStr();
    page += u"</a></li>\n";
  }
  page += u"</ul>\n</div>\n";
}

// Takes the bare name of a script function and adds the parentheses itself: editInfo becomes
// javascript:OnClick=editInfo().
void WriteEditButton(std::u16string& page, const char16_t* function) {
  page += u"<a class='squarebutton' href='javascript:OnClick=";
  page += function;
  page += u"()' title='Edit...'><span>Edit</span></a>";
}

}  // namespace SummaryPageFrame
