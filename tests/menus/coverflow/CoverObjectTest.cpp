/*
 * Checks how a cover shows the state of a download through the fill of its image, a dark copy
 * behind it and a text label that rides on the fill edge. The fixture builds a cover by hand with
 * known sizes, and the tests push progress values into it and read the parts back. The cover
 * carries state between calls: a failure blocks later updates until the display is removed.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "menus/coverflow/CoverObject.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;

class CoverProgressTest : public ::testing::Test {
protected:
    // The sizes feed the expected label positions: the image is 400 high and the label 60. The
    // dark image and the label start inactive, so finding them active later proves that the
    // progress call switched them on.
    void SetUp() override {
        root = GameObject::CreateUI("Cover");
        cover = root->AddComponent<CoverObject>();
        GameObject* image = GameObject::CreateUI("Image", root->transform());
        static_cast<engine::RectTransform*>(image->transform())->setSizeDelta({400, 400});
        cover->CoverImage = image->AddComponent<engine::Image>();
        GameObject* dark = GameObject::CreateUI("Dark", root->transform());
        cover->CoverImageDark = dark->AddComponent<engine::Image>();
        dark->SetActive(false);
        GameObject* label = GameObject::CreateUI("Progress", root->transform());
        static_cast<engine::RectTransform*>(label->transform())->setSizeDelta({400, 60});
        cover->downloadProgress = label->AddComponent<engine::TextUGUI>();
        label->SetActive(false);
    }
    void TearDown() override { engine::Object::DestroyImmediate(root); }
    float labelY() const {
        return static_cast<engine::RectTransform*>(cover->downloadProgress->transform())->anchoredPosition().y;
    }
    test::TestHost host;
    GameObject* root = nullptr;
    CoverObject* cover = nullptr;
};

TEST_F(CoverProgressTest, DownloadingFillsTheCoverByTheRoundedPercentage) {
    struct Case { float progress; const char* percent; float fill; float y; };
    // The percentage is rounded first, halves to even, and the fill uses the result: 12.5 becomes
    // 12 and 37.5 becomes 38. The label sits 50 above the fill edge: 0.12 * 400 + 50 = 98 and 0.38
    // * 400 + 50 = 202. At 99% that would be 446, so the cap of 400 - 60 / 2 = 370 applies.
    for (const Case c : {Case{0.125f, "(12%)", 0.12f, 98}, Case{0.375f, "(38%)", 0.38f, 202},
                         Case{0.99f, "(99%)", 0.99f, 370}}) {
        SCOPED_TRACE(c.progress);
        cover->SetDownloadProgress({c.progress, DownloadState::Downloading});
        EXPECT_NE(cover->downloadProgress->text().find(c.percent), std::string::npos) << cover->downloadProgress->text();
        EXPECT_NEAR(cover->CoverImage->fillAmount(), c.fill, 1e-5);
        EXPECT_NEAR(labelY(), c.y, 1e-3);  // rides on the edge, never above H - h/2
        EXPECT_TRUE(cover->CoverImageDark->gameObject()->activeSelf());
        EXPECT_TRUE(cover->downloadProgress->gameObject()->activeSelf());
    }
    // Completion hides both extras and leaves the image fully filled, so a finished cover looks
    // like one that never had a download.
    cover->SetDownloadProgress({1, DownloadState::Completed});
    EXPECT_FALSE(cover->CoverImageDark->gameObject()->activeSelf());
    EXPECT_FALSE(cover->downloadProgress->gameObject()->activeSelf());
    EXPECT_EQ(cover->CoverImage->fillAmount(), 1);
}

TEST_F(CoverProgressTest, AFailureStaysUntilTheDisplayIsRemoved) {
    // The failing update still sets the fill, here to 0.4, and turns the label red.
    cover->SetDownloadProgress({0.4f, DownloadState::Failed});
    EXPECT_EQ(cover->downloadProgress->color(), engine::Color(1, 0, 0, 1));
    EXPECT_NEAR(cover->CoverImage->fillAmount(), 0.4f, 1e-5);
    // This later update must change neither colour nor fill, or a late progress report would wipe
    // out the failure.
    cover->SetDownloadProgress({0.8f, DownloadState::Downloading});
    EXPECT_EQ(cover->downloadProgress->color(), engine::Color(1, 0, 0, 1));
    EXPECT_NEAR(cover->CoverImage->fillAmount(), 0.4f, 1e-5);
    // Removing the display clears the failure, so the next update is accepted and the label is
    // white again.
    cover->removeDownloadProgress();
    cover->SetDownloadProgress({0.5f, DownloadState::Downloading});
    EXPECT_EQ(cover->downloadProgress->color(), engine::Color(1, 1, 1, 1));
    EXPECT_NEAR(cover->CoverImage->fillAmount(), 0.5f, 1e-5);
}

}  // namespace
}  // namespace tovrik
