/*
 * Checks how pictures become 32-bit premultiplied DIBs. It covers pixel conversion, loading from
 * the in-memory skin archive and from module resources, colour pseudo-images, and the inputs that
 * must yield nothing. It also checks that names never reach the file system outside the skin, and
 * how an ImageStore and the shared table answer lookups. ImageLoadingTest switches to the memory
 * archive after the base fixture's own setup, so every relative name resolves against the fixture
 * skin. Entries put in the shared table outlive the stores that added them, so a test that adds
 * one removes it before it ends.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "tests/support/test_files.h"
#include "tests/ui/skin_fixture.h"
#include "ui/core/decoded_image.h"
#include "ui/core/image_description.h"
#include "ui/core/image_info.h"
#include "ui/core/image_pixels.h"
#include "ui/core/image_table.h"
#include "ui/core/skin_resources.h"

namespace {

using SkinUI::ImageInfo;
using SkinUI::LoadImage;

namespace fs = std::filesystem;

// Copies each wide character into a char by plain truncation, which keeps only ASCII names
// readable in the traces.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Keeps the base fixture's setup but skips the memory archive, so the test picks the archive and
// the resource folder itself.
class SkinSettingsOnly : public SkinTest::SkinSettingsTest {};

// Alpha is multiplied in with truncating division: 128 * 128 / 255 = 64.25 gives G 64, and 200 * 3
// / 255 = 2.35 gives 2. The result is 0x03010200 for the third case. An opaque pixel outside the
// mask reports no alpha.
TEST(ImagePixels, PremultipliesWithIntegerDivisionAndAppliesTheMask) {
    const struct {
        uint8_t rgba[4];
        uint32_t mask;
        uint32_t argb;
        bool hasAlpha;
    } cases[] = {
        {{255, 128, 0, 128}, 0, 0x80804000, true},   // R 128, G 64, B 0, A 128
        {{10, 20, 30, 255}, 0, 0xFF0A141E, false},
        {{100, 200, 50, 3}, 0, 0x03010200, true},
        {{9, 9, 9, 0}, 0, 0x00000000, true},
        {{255, 0, 0, 255}, 0xFFFF0000, 0x00000000, true},  // the mask includes alpha
        {{255, 0, 0, 255}, 0x00FF0000, 0xFFFF0000, false}, // so "#FF0000" matches nothing
        {{0, 0, 0, 0}, 0, 0, true},                        // alpha 0 equals mask 0 anyway
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.argb);
        // Seeded with a non-zero value, so the cases that expect 0 prove that the pixel was
        // written and not just left alone.
        uint32_t out = 0x12345678;
        // The return value is the hasAlpha flag, and the pixel lands in out as premultiplied ARGB.
        EXPECT_EQ(SkinUI::ConvertToPremultipliedBgra(c.rgba, 1, c.mask, &out), c.hasAlpha);
        EXPECT_EQ(out, c.argb);
    }
}

class ImageLoadingTest : public SkinTest::SkinSettingsTest {
protected:
    void SetUp() override {
        SkinSettingsTest::SetUp();
        UseMemoryArchive();
    }
};

// The two pixels are the same values that the conversion cases produce, so loading goes through
// that conversion.
TEST_F(ImageLoadingTest, PngBecomesAPremultipliedDib) {
    const auto image = LoadImage(L"res\\mainWnd\\bg1.png", L"", 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_TRUE(image->hasAlpha);
    EXPECT_EQ(image->bits[0], 0x80804000u);
    EXPECT_EQ(image->bits[1], 0xFF0A141Eu);
    DIBSECTION section{};
    // GetObjectW fills the whole DIBSECTION and returns its size only for a DIB section, and
    // bmBits equal to image->bits shows the image writes straight into the section's memory.
    ASSERT_EQ(::GetObjectW(image->bitmap.Get(), sizeof(section), &section), static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(section.dsBm.bmBits, image->bits);
}

// With mask 0xFFFF0000 the opaque red pixels of masked.png become transparent zeros. With
// 0x00FF0000 they stay opaque, and the loaded image keeps whichever mask it was given.
TEST_F(ImageLoadingTest, OpaqueAndMaskedPictures) {
    const struct {
        const wchar_t* name;
        uint32_t mask;
        bool hasAlpha;
        uint32_t firstPixel;
    } cases[] = {
        {L"res/mainWnd/installBtnAnimate/000.png", 0, false, 0xFF0000FF},
        {L"res/common/masked.png", 0xFFFF0000, true, 0},
        {L"res/common/masked.png", 0x00FF0000, false, 0xFFFF0000},
        {L"res/common/clear.png", 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const auto image = LoadImage(c.name, L"", c.mask);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->hasAlpha, c.hasAlpha);
        EXPECT_EQ(image->bits[0], c.firstPixel);
        EXPECT_EQ(image->mask, c.mask);
    }
}

// With kColorImageType the name is colour text, and the leading '#' is optional. For 0x80FF0000,
// red is 255 * 128 / 255 = 128, giving 0x80800000, and six digits leave alpha 0, so every channel
// becomes 0.
TEST_F(ImageLoadingTest, ColourPseudoImages) {
    const struct {
        const wchar_t* colour;
        uint32_t pixel;
        bool hasAlpha;
    } cases[] = {
        {L"#FF1675FE", 0xFF1675FE, false},
        {L"FF1675FE", 0xFF1675FE, false},
        {L"#80FF0000", 0x80800000, true},
        {L"#FF0000", 0x00000000, true},  // no alpha given: fully transparent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.colour));
        const auto image = LoadImage(c.colour, SkinUI::kColorImageType, 0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 1);
        EXPECT_EQ(image->height, 1);
        EXPECT_EQ(image->bits[0], c.pixel);
        EXPECT_EQ(image->hasAlpha, c.hasAlpha);
    }
}

// Each name here must yield nullptr rather than a partial or empty image: files that don't decode,
// large files, empty text, a layout file and the empty name.
TEST_F(ImageLoadingTest, UnusablePicturesGiveNothing) {
    for (const wchar_t* name : {L"res/common/not_a_png.png", L"res/common/closebtn4.png",
                                L"res/big/over4mib.bin", L"res/big/exact4mib.bin", L"res/empty.txt",
                                L"mainWnd.xml", L""}) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_EQ(LoadImage(name, L"", 0), nullptr);
    }
    // A non-empty type makes the name a module resource, so a skin path given with "PNG" is never
    // looked up in the archive.
    EXPECT_EQ(LoadImage(L"999", L"PNG", 0), nullptr);  // no such module resource
    EXPECT_EQ(LoadImage(L"res/mainWnd/bg1.png", L"PNG", 0), nullptr);  // a type means a resource
}

// Skins hold PNG pictures only; the decoders of other formats are not even there.
TEST(ImageDecoding, OnlyPngIsDecoded) {
    // A 1 x 1 24-bit BMP and a 1 x 1 uncompressed true-colour TGA.
    const std::vector<uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                                      1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0};
    const std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 255};
    for (const auto* bytes : {&bmp, &tga}) {
        // Decode is handed raw bytes directly, without going through LoadImage, and the PNG
        // fixture is read from disk for the same reason.
        EXPECT_FALSE(static_cast<bool>(SkinUI::DecodedImage::Decode(bytes->data(), bytes->size())));
    }
    const std::vector<uint8_t> png = SkinTest::ReadBytes(SkinTest::FixtureFolder() / L"skin" / L"res" / L"common" / L"rows.png");
    EXPECT_TRUE(static_cast<bool>(SkinUI::DecodedImage::Decode(png.data(), png.size())));
}

// The resource decodes to the same first pixel as bg1.png, and the type it was loaded under is
// recorded on the image.
TEST_F(ImageLoadingTest, PicturesFromModuleResources) {
    // A name starting with a digit is a numeric resource id.
    const auto image = LoadImage(L"101", L"PNG", 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bits[0], 0x80804000u);
    EXPECT_EQ(image->resourceType, L"PNG");
}

// The installer runs elevated from a folder anyone can write to: a picture the skin
// lacks must not be picked up from the current folder, nor from a path the name spells.
TEST_F(ImageLoadingTest, PicturesComeFromTheSkinOnly) {
    // The planted copy is a picture the skin does not have, placed where the current folder or an
    // absolute name would find it.
    const TestSupport::TempFolder planted;
    const fs::path plantedPicture = planted.Path() / L"res" / L"mainWnd" / L"installPrg3.png";
    fs::create_directories(plantedPicture.parent_path());
    fs::copy_file(SkinTest::FixtureFolder() / L"skin/res/mainWnd/bg1.png", plantedPicture);
    // From here on the current folder is the planted one, so any lookup that fell back to it would
    // succeed.
    const TestSupport::CurrentFolder inPlantedFolder(planted.Path());

    const struct {
        const char* what;
        std::wstring name;
    } cases[] = {
        {"relative to the current folder", L"res\\mainWnd\\installPrg3.png"},
        {"relative, forward slashes", L"res/mainWnd/installPrg3.png"},
        {"an absolute path", plantedPicture.wstring()},
        {"an absolute path to a picture the skin has", (SkinTest::FixtureFolder() / L"skin/res/mainWnd/bg1.png").wstring()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Even the absolute path of a file the archive holds is refused, because absolute names
        // are never mapped onto skin entries.
        EXPECT_FALSE(LoadImage(c.name, L"", 0));
    }
    // The skin's own picture of the same folder still loads.
    EXPECT_TRUE(LoadImage(L"res\\mainWnd\\bg1.png", L"", 0));
}

// A folder skin reads its own folder; with none named, nothing is read from the current one.
TEST_F(SkinSettingsOnly, AFolderSkinWithoutAFolderReadsNothing) {
    // The picture sits in the current folder, and the skin has neither an archive nor a resource
    // folder.
    const TestSupport::TempFolder planted;
    fs::create_directories(planted.Path() / L"res");
    fs::copy_file(SkinTest::FixtureFolder() / L"skin/res/mainWnd/bg1.png", planted.Path() / L"res" / L"bg1.png");
    const TestSupport::CurrentFolder inPlantedFolder(planted.Path());
    SkinUI::SetArchive(L"", false);
    SkinUI::SetResourcePath(L"");
    EXPECT_FALSE(SkinUI::ReadSkinFile(L"res\\bg1.png").ok);
    EXPECT_FALSE(LoadImage(L"res\\bg1.png", L"", 0));

    // Naming the planted folder as the resource path makes the same relative name readable, which
    // shows the earlier failure came from having no folder.
    SkinUI::SetResourcePath(planted.Path().wstring());
    EXPECT_TRUE(SkinUI::ReadSkinFile(L"res\\bg1.png").ok);
}

// The archive resolves both separators to one file, but the store keys entries by the exact name,
// so it holds two separate images. Lookups by name are case-sensitive. A repeated name returns the
// cached entry.
TEST_F(ImageLoadingTest, ImageTableNamesAreExactWhileTheArchiveIgnoresSeparators) {
    SkinUI::ImageStore store;
    const auto backslashes = store.GetOrLoadImage(L"res\\mainWnd\\bg1.png", L"", 0, false);
    const auto slashes = store.GetOrLoadImage(L"res/mainWnd/bg1.png", L"", 0, false);
    ASSERT_NE(backslashes, nullptr);
    ASSERT_NE(slashes, nullptr);
    EXPECT_NE(backslashes, slashes);
    EXPECT_EQ(store.OwnImageCount(), 2u);
    EXPECT_EQ(store.GetOrLoadImage(L"res/mainWnd/bg1.png", L"", 0, false), slashes);
    EXPECT_EQ(store.GetImage(L"RES/mainWnd/bg1.png"), nullptr);

    // The fourth AddImage argument turns on HSL adjustment, and the fifth puts the entry in the
    // shared table.
    EXPECT_EQ(store.AddImage(L"res/common/not_a_png.png", L"", 0, false, false), nullptr);
    EXPECT_EQ(store.OwnImageCount(), 2u);  // a failed load stores nothing

    // Replacing an entry of the same name destroys the old one.
    const auto replaced = store.AddImage(L"res/mainWnd/bg1.png", L"", 0, true, false);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(store.GetImage(L"res/mainWnd/bg1.png"), replaced);
    EXPECT_TRUE(replaced->useHsl);
    // With HSL on, the pixels as loaded are kept apart from the adjusted ones, so the original
    // values stay available.
    ASSERT_EQ(replaced->unadjustedBits.size(), 2u);
    EXPECT_EQ(replaced->unadjustedBits[0], 0x80804000u);
}

// A shared entry does not count toward the adding store's own images, and any other store sees it.
TEST_F(ImageLoadingTest, SharedImagesAreSeenByEveryWindow) {
    SkinUI::ImageStore first;
    SkinUI::ImageStore second;
    const auto shared = first.AddImage(L"res/common/masked.png", L"", 0, false, true);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(first.OwnImageCount(), 0u);
    EXPECT_EQ(second.GetImage(L"res/common/masked.png"), shared);
    // A window's own image of the same name takes precedence.
    const auto own = second.AddImage(L"res/common/masked.png", L"", 0xFFFF0000, false, false);
    EXPECT_EQ(second.GetImage(L"res/common/masked.png"), own);
    // The shared table persists across tests, so the entry is removed here to keep later tests
    // independent.
    SkinUI::SharedImageTable().Remove(L"res/common/masked.png");
}

}  // namespace
