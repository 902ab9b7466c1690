/*
 * Loads small translation tables for three languages and checks what appears in text components as
 * the language changes. The fixture writes the tables to a temporary folder, starts a test host on
 * it and loads British English before a test body runs. Tests then build components through one
 * helper and call Language::Load, which redraws existing localized texts at once, without a frame
 * step. The later tests follow the font side: a master puts a replacement font into the fallback
 * lists of base fonts and must take it out again on the next change or on its own destruction. The
 * last test draws text, fonts and a dialog together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tests/support/Skip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/UI.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/InputContextManager.h"
#include "framework/localization/Language.h"
#include "framework/localization/LocalizedText.h"
#include "framework/localization/RichTextLocalizationMaster.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::Font;
using engine::GameObject;

// Tiny sheets in a temporary resources root (the art is linked from the real one).
struct SheetRoot {
    // Owns the folder, so this object must outlive the host that reads its resources from it.
    test::TempDir dir;
    SheetRoot() {
        std::filesystem::create_directories(dir.path() / "Localization");
        // The same four keys appear in the three tables, so a language change alters the text but
        // not the set of known keys. "missing", used further down, is in none of them. "ok" and
        // "cancel" are there for the confirmation dialog, whose confirm label is expected to read
        // the Chinese "ok" entry.
        Write("de-DE", "key,de-DE\ngreeting,Grüß dich!\nname,Blockflöte\nok,OK\ncancel,Abbrechen");
        Write("zh-CN", "key,zh-CN\ngreeting,你好！\nname,竖笛\nok,确定\ncancel,取消");
        Write("en-GB", "key,en-GB\ngreeting,Hello!\nname,Recorder\nok,OK\ncancel,Cancel");
        std::filesystem::create_symlink(std::filesystem::path(TOVRIK_RESOURCES_DIR) / "Textures", dir.path() / "Textures");
    }
    void Write(const std::string& zone, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the table is complete when Write returns. Binary mode keeps the line ends as plain \n on
        // every platform.
        std::ofstream(dir.path() / "Localization" / ("Localization " + zone + ".csv"), std::ios::binary) << text;
    }
    test::TestHost::Config Config() const {
        test::TestHost::Config c;
        c.resources = dir.path().string();
        return c;
    }
};

struct LocalizedTexts : ::testing::Test {
    // Declared before host on purpose: members are built in this order, and host needs the
    // finished folder for its configuration. They are destroyed in reverse, so the host goes
    // before the folder does.
    SheetRoot sheets;
    test::TestHost host{sheets.Config()};

    void SetUp() override {
        // The language state is static and outlives a single test, so it is reset before the load
        // here and once more in TearDown. The host already exists at this point, which gives Load
        // the temporary tables to read.
        Language::ResetForTests();
        Language::Load(LanguageZone::en_gb);
    }
    void TearDown() override { Language::ResetForTests(); }

    // Builds a UI object with one component of type T and runs setup between BeginConstruction and
    // EndConstruction, so that fields such as ID are filled in before construction ends. The text
    // component goes on first, where T can find it. Pass withText = false for a master, which
    // needs no text, or to provoke the error about a missing one. The object belongs to the world;
    // the returned pointer is just a view of it.
    template <typename T>
    T* Make(const std::string& name, const std::function<void(T*)>& setup, bool withText = true) {
        auto* go = GameObject::CreateUI(name);
        engine::World::Get().BeginConstruction();
        if (withText) go->AddComponent<engine::TextUGUI>();
        T* c = go->AddComponent<T>();
        setup(c);
        engine::World::Get().EndConstruction();
        return c;
    }
    static std::string TextOf(engine::Component* c) { return c->gameObject()->GetComponent<engine::TextUGUI>()->text(); }

    // Creates a font from the library entry's file and face instead of going through Font::Load,
    // so a test can fill its atlas and edit its fallback list. Returns null when the library has
    // no font of that name; callers turn that into a skipped test.
    static std::shared_ptr<Font> FreshFont(const std::string& name, engine::FontCreateOptions options = {}) {
        const engine::FontLibrary::Entry* e = engine::FontLibrary::Find(name);
        if (!e) return nullptr;
        return Font::Create(e->file, e->faceIndex, options);
    }
};

TEST_F(LocalizedTexts, TextsRedrawOnEveryLanguageChangeAndStartInTheCurrentOne) {
    // The text is already right when Make returns: no frame runs between creation and the check.
    auto* early = Make<LocalizedText>("Early", [](LocalizedText* t) { t->ID = "greeting"; });
    EXPECT_EQ(TextOf(early), "Hello!");
    Language::Load(LanguageZone::de_de);
    EXPECT_EQ(TextOf(early), "Grüß dich!");
    auto* late = Make<LocalizedText>("Late", [](LocalizedText* t) { t->ID = "name"; });
    EXPECT_EQ(TextOf(late), "Blockflöte");
    // Changing the ID redraws at once, in the language that is current now (German), without
    // another Load.
    late->SetID("greeting");
    EXPECT_EQ(TextOf(late), "Grüß dich!");

    engine::Object::DestroyImmediate(early->gameObject());
    Language::Load(LanguageZone::zh_cn);  // the destroyed one is no longer called
    EXPECT_EQ(TextOf(late), "你好！");
}

TEST_F(LocalizedTexts, ComplexTextJoinsFragmentsWithoutSeparators) {
    using F = LocalizedComplexText::Fragment;
    using T = LocalizedComplexText::FragmentType;
    auto* c = Make<LocalizedComplexText>("Complex", [](LocalizedComplexText* t) {
        // Traced in English: "name" gives "Recorder", the plain string adds " – ", the unknown key
        // adds the undefined-key text, and the fragment with type 7 adds nothing. No separator is
        // put between the pieces, so the spaces around the dash come from the string itself.
        t->fragments = {F{T::LocalizedID, "name"}, F{T::String, " – "}, F{T::LocalizedID, "missing"},
                        F{static_cast<T>(7), "ignored"}};
    });
    EXPECT_EQ(TextOf(c), "Recorder – " + Language::UndefinedKeyText("missing"));
}

TEST_F(LocalizedTexts, NoTextComponentIsReportedAtEveryRedraw) {
    Make<LocalizedText>("Bare", [](LocalizedText* t) { t->ID = "name"; }, false);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Couldn't find a valid text component for localization! Click here"));
    // The error from creation is dropped here, so the count below covers the language change
    // alone: one bare text, one redraw, one error.
    host.ClearLogs();
    Language::Load(LanguageZone::de_de);
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Error), 1);
    Make<RichTextLocalizationWorker>("Worker", [](RichTextLocalizationWorker*) {}, false);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Worker found no rich-text component"));
}

TEST_F(LocalizedTexts, MasterSwapsASharedReplacementInOnceAndRestoresTheBaseFonts) {
    auto baseA = FreshFont("DejaVuSans");
    auto baseB = FreshFont("DejaVuSans-Bold");
    auto cjk = FreshFont("NotoSansCJK");
    if (!baseA || !baseB || !cjk) TOVRIK_SKIP_MISSING("fonts not installed");
    // baseA starts with a fallback of its own and baseB with none. This way the test can tell a
    // restored list from one that was merely emptied.
    auto other = Font::CreateLike(*baseA, 256);
    baseA->fallbackFonts = {other};
    // A copy of the list, not a reference, because the master changes the list itself.
    const auto originalA = baseA->fallbackFonts;

    auto* master = Make<RichTextLocalizationMaster>("Master", [&](RichTextLocalizationMaster* m) {
        LanguageFontReplacement r;
        r.LanguageZone = LanguageZone::zh_cn;
        r.FontAsset = cjk;
        r.IsFirstFallback = true;
        // Both base fonts name the same replacement object. It must be loaded and filled once,
        // which is why one loaded asset is expected below and not two.
        m->fontConfigs = {FontConfig{baseA, {r}, {}}, FontConfig{baseB, {r}, {}}};
    }, false);
    EXPECT_TRUE(master->loadedConcreteFontAssets.empty());  // en-GB has no replacement

    Language::Load(LanguageZone::zh_cn);
    ASSERT_EQ(master->loadedConcreteFontAssets.size(), 1u);
    EXPECT_EQ(baseA->fallbackFonts.front(), cjk);
    EXPECT_EQ(baseB->fallbackFonts.front(), cjk);
    // The replacement is put in front of the existing fallback and does not push it out: cjk
    // first, then other.
    EXPECT_EQ(baseA->fallbackFonts.size(), 2u);
    Font* from = nullptr;
    // The lookup starts at the base font and reports through from which font supplied the glyph.
    // That may be cjk or one of its own fallbacks, since characters that overflow its atlas are
    // placed there.
    EXPECT_NE(baseA->FindGlyph(U'笛', false, &from), nullptr);
    EXPECT_TRUE(from == cjk.get() || std::find_if(cjk->fallbackFonts.begin(), cjk->fallbackFonts.end(),
                                                  [&](auto& f) { return f.get() == from; }) != cjk->fallbackFonts.end());
    ASSERT_FALSE(cjk->fallbackFonts.empty());
    EXPECT_EQ(cjk->fallbackFonts.back()->glyphCount(), 0);  // the fill ends with one empty font
    EXPECT_GT(cjk->glyphCount(), 95);                        // the table's characters and Latin-1

    // German has no replacement configured, so this change must undo the Chinese one completely:
    // the base lists return to their old content, and the shared font loses its glyphs and
    // overflow fallbacks, ready for another fill.
    Language::Load(LanguageZone::de_de);
    EXPECT_TRUE(master->loadedConcreteFontAssets.empty());
    EXPECT_EQ(cjk->glyphCount(), 0);
    EXPECT_TRUE(cjk->fallbackFonts.empty());
    EXPECT_EQ(baseA->fallbackFonts, originalA);
    EXPECT_TRUE(baseB->fallbackFonts.empty());

    // The replacement is active again when the master is destroyed. No language change follows, so
    // the restoring must come from the destruction itself.
    Language::Load(LanguageZone::zh_cn);
    engine::Object::DestroyImmediate(master->gameObject());
    EXPECT_EQ(baseA->fallbackFonts, originalA);
    EXPECT_EQ(cjk->glyphCount(), 0);
}

TEST_F(LocalizedTexts, FillMovesOnToFreshAtlasesAndStopsWhenAPassAddsNothing) {
    engine::FontCreateOptions small;
    // 52 letters at 32 points do not fit in one 64-pixel atlas, and multiAtlas = false keeps the
    // font from opening a second one by itself. The overflow has to go to fallback fonts.
    small.samplingPointSize = 32;
    small.atlasSize = 64;
    small.multiAtlas = false;
    auto font = FreshFont("DejaVuSans", small);
    if (!font) TOVRIK_SKIP_MISSING("fonts not installed");
    std::u32string chars = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The last argument sizes the atlases of the fallbacks. At 256 a single fallback takes the
    // remaining letters, and a second, empty one closes the chain, hence the two expected below.
    RichTextLocalizationMaster::AddCharactersToFontAsset(font, chars, 256);
    ASSERT_EQ(font->fallbackFonts.size(), 2u);
    EXPECT_EQ(font->fallbackFonts.back()->glyphCount(), 0);
    // FindGlyph searches the fallbacks too, so a letter counts as found wherever in the chain it
    // landed.
    for (char32_t c : chars) EXPECT_NE(font->FindGlyph(c), nullptr) << char(c);
    EXPECT_FALSE(host.Logged(engine::LogLevel::Warning, "Couldn't add"));

    // Atlases too small for any glyph: the fresh fallback takes nothing and the fill stops.
    small.atlasSize = 4;
    auto tiny = FreshFont("DejaVuSans", small);
    // 201 characters go in, yet the warning speaks of 1: the 200 copies of W count once, and the
    // ideograph is not part of the number. The fill must end after a pass without progress, before
    // its loop guard reports an error.
    RichTextLocalizationMaster::AddCharactersToFontAsset(tiny, std::u32string(200, U'W') + U"漢", 4);
    EXPECT_EQ(tiny->fallbackFonts.size(), 2u);  // the fresh one that took nothing, and the closing empty one
    EXPECT_TRUE(host.Logged(engine::LogLevel::Warning, "Couldn't add 1 to"));
    EXPECT_TRUE(host.Logged(engine::LogLevel::Warning, ":\nW"));
    EXPECT_FALSE(host.Logged(engine::LogLevel::Error, "Infinite loop"));
}

TEST(LanguageFontReplacements, ZoneParsesFromMemberNameOrNumber) {
    struct Case {
        const char* text;
        LanguageZone expected;
    };
    // The field is preset to it_it, which none of the texts names, so finding it unchanged means
    // the text was rejected. Names must match in case and with the underscore; "1" is accepted as
    // the numeric value of de_de; an empty text leaves the field alone.
    for (Case c : {Case{"zh_cn", LanguageZone::zh_cn}, Case{"1", LanguageZone::de_de}, Case{"ZH_CN", LanguageZone::it_it},
                   Case{"", LanguageZone::it_it}, Case{"zh-CN", LanguageZone::it_it}}) {
        LanguageFontReplacement r;
        r.LanguageZone = LanguageZone::it_it;
        r.languageZoneAsString = c.text;
        r.ParseLanguageZone();
        EXPECT_EQ(r.LanguageZone, c.expected) << c.text;
    }
}

// One frame drawn by the software renderer: a canvas with a localized text in German and
// in Chinese (through the zh-CN replacement font) and a confirmation dialog above it.
TEST_F(LocalizedTexts, ScreenshotOfLocalizedTextsAndADialog) {
    // The default font of every text (the dialog's too) gets the replacement.
    auto base = Font::Load(engine::TextUGUI::kDefaultFont);
    auto cjk = FreshFont("NotoSansCJK");
    if (!base || !cjk) TOVRIK_SKIP_MISSING("fonts not installed");
    engine::Screen::SetSize(960, 540);
    engine::Renderer::SetBackend(engine::CreateSoftwareRenderBackend(960, 540));
    engine::UI::InstallRenderer();
    auto* cam = GameObject::Create("Clear Camera")->AddComponent<engine::Camera>();
    cam->backgroundColor = {0.15f, 0.2f, 0.3f, 1};
    cam->depth = -10;
    GameObject::Create("[Input]")->AddComponent<InputContextManager>();
    // The dialog stacks are static, so anything left in them from before is cleared first.
    Dialog::ResetStacks();

    auto* master = Make<RichTextLocalizationMaster>("Fonts", [&](RichTextLocalizationMaster* m) {
        LanguageFontReplacement r;
        r.LanguageZone = LanguageZone::zh_cn;
        r.FontAsset = cjk;
        r.IsFirstFallback = true;
        m->fontConfigs = {FontConfig{base, {r}, {}}};
    }, false);
    auto* canvasGo = GameObject::CreateUI("Canvas");
    canvasGo->AddComponent<engine::Canvas>()->UpdateRootPlacement();
    // Adds one line of text to the canvas. The font worker and the localized text are added in the
    // same construction bracket as the text component, so the ID is set before it closes.
    auto line = [&](const std::string& name, float y) {
        auto* go = GameObject::CreateUI(name, canvasGo->transform());
        DialogTemplates::PlaceCentered(go, {0, 0, 900, 80});
        // Moves the anchor to the top centre, after PlaceCentered has placed the object. The
        // negative y values passed in then count downwards from the top edge: 60 for the German
        // line, 150 for the Chinese.
        go->rectTransform()->setAnchorMin({0.5f, 1});
        go->rectTransform()->setAnchorMax({0.5f, 1});
        go->rectTransform()->setAnchoredPosition({0, y});
        engine::World::Get().BeginConstruction();
        auto* text = go->AddComponent<engine::TextUGUI>();
        text->setFont(base);
        text->setFontSize(44);
        go->AddComponent<RichTextLocalizationWorker>();
        auto* l = go->AddComponent<LocalizedText>();
        l->ID = "greeting";
        engine::World::Get().EndConstruction();
        return text;
    };
    Language::Load(LanguageZone::de_de);
    engine::TextUGUI* german = line("German", -60);
    std::string germanText = german->text();
    // Switched off before the next Load, which would otherwise rewrite this line in Chinese. The
    // German text was read out beforehand and is put back with its label afterwards.
    german->gameObject()->GetComponent<LocalizedText>()->setEnabled(false);
    Language::Load(LanguageZone::zh_cn);
    engine::TextUGUI* chinese = line("Chinese", -150);
    german->setText(germanText + "  (de-DE)");
    EXPECT_EQ(germanText, "Grüß dich!");
    EXPECT_EQ(chinese->text(), "你好！");
    // An empty list means that a font in the fallback chain had a glyph for each character, so no
    // placeholder is drawn.
    EXPECT_TRUE(chinese->textInfo().missingCharacters.empty());

    DialogTemplates::RegisterAll();
    auto* dialog = ConfirmationDialog::Create("Blockflöte · 竖笛?");
    ASSERT_NE(dialog, nullptr);
    dialog->Open();
    // Lets frames run after Open, so that the dialog has been laid out and drawn before its labels
    // and the picture are examined.
    host.StepSeconds(0.6);
    // "ok" from the zh-CN table: the dialog takes its label from the current language.
    EXPECT_EQ(dialog->confirmLabel->text(), "确定");
    EXPECT_TRUE(dialog->questionText->textInfo().missingCharacters.empty());

    // With the other tests' pictures, out of the source tree whatever folder the test runs in.
    const std::filesystem::path out =
        std::filesystem::path(TOVRIK_SOURCE_DIR) / "build" / "test-artifacts" / "localized-dialog.png";
    std::filesystem::create_directories(out.parent_path());
    ASSERT_TRUE(engine::Renderer::WriteScreenshot(out.string()));
    EXPECT_GT(std::filesystem::file_size(out), 1000u);
    std::cout << "screenshot: " << out.string() << std::endl;

    std::vector<engine::Color32> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::Renderer::Backend()->ReadPixels(pixels, w, h));
    // Taken down in the reverse order of the setup, UI renderer first and backend second, after
    // the last read of the pixels.
    engine::UI::UninstallRenderer();
    engine::Renderer::Reset();
    // Copied before the master is destroyed, since fontConfigs lives inside it. The list holds the
    // fallbacks base had before the replacement, and base must have them back afterwards.
    const auto before = master->fontConfigs[0].DefaultFallbackFontAssets;
    engine::Object::DestroyImmediate(master->gameObject());
    EXPECT_EQ(base->fallbackFonts, before);
}

}  // namespace
}  // namespace tovrik
