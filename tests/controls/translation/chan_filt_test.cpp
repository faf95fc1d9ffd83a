/*
 * Checks the translation of forms and strings from language files in a temporary folder. LoadRend
 * picks a language and reads its lines; Render then either walks a component tree along the nested
 * blocks named after the components, or looks a single string up in the table that
 * PrepareStringSection built. The reverse direction is covered too: writing a template from a
 * form, recording texts that have no translation, and storing the active language. The last test
 * rewrites one property across a component tree through a callback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/translation/chan_filt.h"
#include "controls/translation/text_properties.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/stdctrls.h"
#include "platform/win/windows/message_box.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A component with a display text and a property that names a file.
class NamedFilePanel : public TPanel {
public:
    using TPanel::TPanel;
    void PublishProperties(std::vector<PPropInfo>& list) const override {
        TPanel::PublishProperties(list);
        // The table is static because the list keeps pointers to its entries, which must outlive
        // this call.
        static const TPropInfo table[] = {
            {"SortListFileName", tkLString, [](const TObject* o) { return static_cast<const NamedFilePanel*>(o)->file; },
             [](TObject* o, const AnsiString& v) { static_cast<NamedFilePanel*>(o)->file = v; }},
        };
        for (const TPropInfo& info : table) list.push_back(&info);
    }
    AnsiString file = "list.lst";
};

class ChanFiltTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The form holds the panel and the panel holds the label, each with a name. The blocks in
        // the language files have to nest in the same way to reach them.
        filt.RendsFolder = AnsiString(temp.path().string());
        form.SetName("frmMain");
        panel = new NamedFilePanel(&form);
        panel->SetName("pnlTop");
        panel->Caption = "design";
        label = new TLabel(panel);
        label->SetName("lblA");
    }
    // Binary mode keeps the \r\n line ends and the Windows-1251 bytes exactly as given.
    void Write(const std::string& name, const std::string& bytes) { std::ofstream(temp.file(name), std::ios::binary) << bytes; }
    std::string Read(const std::string& name) {
        std::ifstream in(temp.file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testing_support::TempDir temp;
    vChanFilt filt;
    TForm form{nullptr};
    NamedFilePanel* panel = nullptr;
    TLabel* label = nullptr;
};

TEST_F(ChanFiltTest, ScanListsLanguagesAndReadsTheActiveOne) {
    Write("English.txt", "x");
    Write("English_untranslated.txt", "x");
    Write("active.txt", "russian");
    Write("readme", "x");
    filt.ScanAvailRends();
    std::vector<std::string> langs;
    for (qx* q = filt.AvailRends.First(); q; q = filt.AvailRends.Next()) langs.push_back(q->c_str());
    // Sorted because the order in which a folder is listed is not defined.
    std::sort(langs.begin(), langs.end());
    // The _untranslated file and active.txt are not languages, while a file without an extension
    // is listed by its bare name.
    EXPECT_EQ(langs, (std::vector<std::string>{"English", "readme"}));
    EXPECT_STREQ(filt.ActiveLang.c_str(), "russian");

    // Without active.txt the language falls back to English, and the tag follows it.
    fs::remove(temp.file("active.txt"));
    vChanFilt fresh;
    fresh.RendsFolder = filt.RendsFolder;
    fresh.ScanAvailRends();
    EXPECT_STREQ(fresh.ActiveLang.c_str(), "English");
    EXPECT_STREQ(fresh.LangOpenTag.c_str(), "<en>");

    // A name with a path in it is not taken from the file either, so English stays.
    Write("active.txt", "..\\x");
    fresh.ScanAvailRends();
    EXPECT_STREQ(fresh.ActiveLang.c_str(), "English");
}

TEST_F(ChanFiltTest, TagsAreLowerCasedAndAMissingFileFallsBackToRussian) {
    filt.SetActiveLang("\xD0\xF3\xF1\xF1\xEA\xE8\xE9");  // "Русский" in Windows-1251
    // The tag is made of the first two letters in lower case: bytes D0 F3 become F0 F3, as
    // "German" gives "<ge>" below.
    EXPECT_STREQ(filt.LangOpenTag.c_str(), "<\xF0\xF3>");
    EXPECT_STREQ(filt.LangCloseTag.c_str(), "</\xF0\xF3>");
    Write("russian.txt", "<frmMain>\r\nCaption=<ge>Haupt</ge>\r\n</frmMain>");
    // There is no German file, so the lines come from russian.txt, but the tag stays "<ge>" and
    // selects the German part.
    filt.LoadRend("German");
    EXPECT_STREQ(filt.LangOpenTag.c_str(), "<ge>");
    ASSERT_EQ(filt.RendLines.count, 3);
    EXPECT_EQ(filt.Render(&form), 3);
    EXPECT_EQ(form.Caption().str(), "Haupt");
}

TEST_F(ChanFiltTest, BlocksSetDisplayTextsOnly) {
    Write("English.txt",
          "<frmMain>\r\n"
          " Caption=<en>Main</en><ru>\xC3\xEB\xE0\xE2\xED\xE0\xFF</ru>\r\n"
          "  <pnlTop>\r\n"
          "    Caption=<en>Line~two</en>\r\n"
          "    Hint =<en>spaced</en>\r\n"
          "    Name=<en>renamed</en>\r\n"
          "    SortListFileName=<en>..\\evil.lst</en>\r\n"
          "    <lblA>\r\n"
          "     Caption=<en>Open</en>\r\n"
          "     Hint=<en>gone</en>//<en>x</en>\r\n"
          "     Hint=<//en>no</en>\r\n"
          "    </lblA>\r\n"
          "  </pnlTop>\r\n"
          "</frmMain>");
    filt.LoadRend("English");
    // The result equals the number of lines in the file, from the opening tag of the form to its
    // closing one.
    EXPECT_EQ(filt.Render(&form), 14);
    EXPECT_EQ(form.Caption().str(), "Main");
    // A tilde in the file stands for a line break.
    EXPECT_EQ(panel->Caption.str(), "Line\ntwo");
    // The space before the equals sign keeps this line from matching the property Hint.
    EXPECT_EQ(panel->Hint.str(), "");
    // Name and the file property are published like the captions, yet lines for them change
    // nothing, so a language file cannot rename a component or redirect a file.
    EXPECT_EQ(panel->Name().str(), "pnlTop");
    EXPECT_EQ(panel->file.str(), "list.lst");
    EXPECT_EQ(label->Caption().str(), "Open");

    form.SetCaption("kept");
    filt.LoadRend("russian");  // the English file stands in; its Russian parts are exact bytes
    filt.Render(&form);
    EXPECT_EQ(form.Caption().str(), "\xC3\xEB\xE0\xE2\xED\xE0\xFF");
    // The label has no Russian part, so its line is passed over and does not put the tagged text
    // on the label.
    EXPECT_EQ(label->Caption().str(), "Open");
}

TEST_F(ChanFiltTest, StringSectionTranslatesAndReportsBadLines) {
    Write("English.txt",
          "<stringSection>\r\n"
          "Open%=<en>Open it</en>\r\n"
          "  Save%=<ru>\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC</ru>\r\n"
          "Empty%=\r\n"
          "Blank%=<en></en>\r\n"
          "line\\nbreak%=two\\nlines\r\n"
          "</stringSection>\r\n"
          "<stringSection>\r\nOpen%=second\r\n</stringSection>");
    // Has to be in place before the section is prepared, since that is when the bad line is
    // reported.
    MessageBoxScript boxes;
    filt.LoadRend("English");
    filt.PrepareStringSection();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Wrong string translation source: Empty%=");
    // The first section counts; the second one, with "second" for the same key, is ignored.
    EXPECT_EQ(filt.Render(AnsiString("Open")).str(), "Open it");
    // Leading spaces belong to the key, so "  Save" is found and "Save" is not. With no English
    // part the value is returned whole, tags included.
    EXPECT_EQ(filt.Render(AnsiString("  Save")).str(), "<ru>\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC</ru>");
    EXPECT_EQ(filt.Render(AnsiString("Save")).str(), "Save");
    // An empty translation gives back the source text. Unlike "Empty%=", it is not reported as an
    // error.
    EXPECT_EQ(filt.Render(AnsiString("Blank")).str(), "Blank");
    // The file spells the break as a backslash and an n; key and value both hold a real line break
    // once loaded.
    EXPECT_EQ(filt.Render("line\nbreak").str(), "two\nlines");
    EXPECT_STREQ(filt.Render(qx("Open")).c_str(), "Open it");

    filt.LoadRend("russian");
    // The section is prepared again after the language change, so that the values are picked by
    // the Russian tag.
    filt.PrepareStringSection();
    EXPECT_EQ(filt.Render(AnsiString("  Save")).str(), "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC");
    EXPECT_EQ(filt.Render(AnsiString("Open")).str(), "<en>Open it</en>");  // no Russian part: taken whole
}

TEST_F(ChanFiltTest, UntranslatedTextsAreRecordedOnceAndWritten) {
    filt.CollectUnrendered = true;
    filt.LoadRend("English");
    EXPECT_EQ(filt.Render("missing").str(), "missing");  // an empty table records nothing here
    EXPECT_EQ(filt.Render(AnsiString("")).str(), "");
    filt.Render(AnsiString("missing"));
    // The same text as an AnsiString and as a qx makes one record, and the empty text makes none.
    filt.Render(qx("missing"));
    filt.Render(AnsiString("other"));
    filt.CloseUnrendered();
    // The records use the "key%=" form of the string section, with the value left blank. Closing
    // also empties the list.
    EXPECT_EQ(Read("English_untranslated.txt"), "missing%=\nother%=");
    EXPECT_EQ(filt.Unrendered.count, 0);
}

TEST_F(ChanFiltTest, ALanguageNameThatLeavesTheFolderBecomesEnglish) {
    // The working folder lies one level down, so a file that escaped through "../" would land
    // inside the temporary folder, where the checks can look for it.
    const fs::path inner = temp.path() / "inner";
    fs::create_directory(inner);
    filt.RendsFolder = AnsiString(inner.string());
    filt.CollectUnrendered = true;
    filt.LoadRend("../x");
    EXPECT_STREQ(filt.ActiveLang.c_str(), "English");
    filt.Render(AnsiString("t"));
    filt.CloseUnrendered();
    // A template name that leaves the folder writes no file at all, whereas a language name is
    // replaced by English.
    filt.StoreRender(&form, "../tpl", false);
    filt.StoreActiveRendName();
    EXPECT_FALSE(fs::exists(temp.path() / "x_untranslated.txt"));
    EXPECT_FALSE(fs::exists(temp.path() / "tpl.txt"));
    EXPECT_TRUE(fs::exists(inner / "English_untranslated.txt"));
    std::ifstream active(inner / "active.txt");
    std::string name;
    active >> name;
    EXPECT_EQ(name, "English");
}

TEST_F(ChanFiltTest, TemplatesWriteNamedComponentsWithTexts) {
    form.SetCaption("Main");
    label->SetCaption("Open");
    filt.StoreRender(&form, "tpl", false);
    // Each level of nesting indents by one more space, and a property stands one deeper than the
    // tag of its block.
    EXPECT_EQ(Read("tpl.txt"),
              "<frmMain>\n Caption=Main\n <pnlTop>\n  Caption=design\n  SortListFileName=list.lst\n"
              "  <lblA>\n   Caption=Open\n  </lblA>\n </pnlTop>\n</frmMain>\n"
              "\n//------------------------------------------\n");

    // Neither an unnamed form nor a named one without texts has anything to store: the result is
    // false and the text stays empty.
    TForm bare(nullptr);
    new TLabel(&bare);
    qx text("");
    EXPECT_FALSE(filt.StoreItemsValues(&bare, text, true));
    bare.SetName("frmBare");
    EXPECT_FALSE(filt.StoreItemsValues(&bare, text, true));
    EXPECT_STREQ(text.c_str(), "");
}

TEST(TextProperties, ChangePropsRewritesANamedPropertyDepthFirst) {
    TForm form(nullptr);
    auto* a = new TLabel(&form);
    a->SetCaption("a");
    auto* panel = new TPanel(&form);
    panel->Caption = "p";
    std::vector<std::string> seen;
    vChangeProps change;
    change.PropName = "Caption";
    // The callback edits the text in place, and its result decides whether the edit is kept. At
    // "p!" it returns false, so the panel keeps "p" and the form's own caption is not visited
    // afterwards.
    change.OnChangeProp = [&](AnsiString& text) {
        seen.push_back(text.str());
        text += "!";
        return text.str() != "p!";
    };
    form.SetCaption("form");
    change.Process(&form);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "p"}));
    EXPECT_EQ(a->Caption().str(), "a!");
    EXPECT_EQ(panel->Caption.str(), "p");
    EXPECT_EQ(form.Caption().str(), "form");
}

}  // namespace
