/*
 * Checks the packed skin archive itself. It tests how the archive is compressed and how big it is,
 * and that the six layouts are found under the names the windows request and parse with the markup
 * reader. It also checks that every picture they name is present and decodes, that backgrounds
 * match their window's size, and that each 1x picture ships with every scaled set.
 * ReadArchivePacking inspects the raw bytes from ShippedArchiveBytes; the other tests go through
 * ShippedSkin's opened archive and Layout::Load. PicturesNamedBy turns a parsed layout into the
 * files its controls draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/skin/archive_blocks.h"
#include "tests/skin/shipped_skin.h"
#include "ui/core/decoded_image.h"
#include "ui/core/image_description.h"
#include "ui/core/picture_sets.h"
#include "ui/core/value_grammar.h"

namespace {

using SkinTest::Narrow;

using SkinTest::Layout;
using SkinTest::LayoutElement;
using SkinTest::ShippedSkin;

// The method id that the block's only coder must carry.
constexpr uint32_t kLzma2 = 0x21;

TEST(SkinArchive, IsOneSolidLzma2BlockPackedWithA1536KiBDictionary) {
    const std::vector<uint8_t> bytes = SkinTest::ShippedArchiveBytes();
    ASSERT_FALSE(bytes.empty());
    const auto packing = SkinTest::ReadArchivePacking(bytes);
    ASSERT_TRUE(packing.has_value());
    ASSERT_EQ(packing->blocks.size(), 1u);
    const SkinTest::ArchiveBlock& block = packing->blocks.front();
    ASSERT_EQ(block.coders.size(), 1u);
    EXPECT_EQ(block.coders[0].methodId, kLzma2);
    ASSERT_EQ(block.coders[0].properties.size(), 1u);

    size_t filesWithData = 0;
    uint64_t unpackedBytes = 0;
    for (const auto& entry : ShippedSkin().Entries()) {
        // Entries of size 0 carry no packed data, so only the others are counted against the
        // block's file count.
        filesWithData += entry.size > 0 ? 1 : 0;
        unpackedBytes += entry.size;
    }
    EXPECT_EQ(block.fileCount, filesWithData);
    // 7-Zip records a smaller dictionary when the whole block fits in one: the block
    // must then still lie in a single window; a larger skin gets the full 1536 KiB.
    constexpr uint64_t kDictionary = 1536u * 1024u;
    // The single property byte is decoded into a byte size. If the entries total 800 KiB, the
    // recorded size must lie between 800 KiB and 1536 KiB.
    const uint64_t dictionary = SkinTest::Lzma2DictionarySize(block.coders[0].properties[0]);
    EXPECT_LE(dictionary, kDictionary);
    EXPECT_GE(dictionary, std::min(kDictionary, unpackedBytes));
}

TEST(SkinArchive, StaysWithinItsSizeBudget) {
    // The installer is downloaded before anything else; its skin, three picture sets
    // included, must stay small (the budget the README states).
    EXPECT_LE(SkinTest::ShippedArchiveBytes().size(), 380u * 1024u);
}

// Each request is the name a window asks for; where its case differs from the stored name, Find
// must still resolve it.
TEST(SkinArchive, HoldsTheSixLayoutsUnderTheNamesTheWindowsAskFor) {
    const struct {
        const wchar_t* request;
        const wchar_t* stored;
    } cases[] = {
        {L"MainWnd.xml", L"mainWnd.xml"},
        {L"MessageBox1Wnd.xml", L"MessageBox1Wnd.xml"},
        {L"MessageBox2Wnd.xml", L"MessageBox2Wnd.xml"},
        {L"InstalledPathTipWnd.xml", L"InstalledPathTipWnd.xml"},
        {L"NetworkTipWnd.xml", L"NetworkTipWnd.xml"},
        {L"ExitTipWnd.xml", L"exitTipWnd.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.request));
        const auto* entry = ShippedSkin().Find(c.request);
        ASSERT_NE(entry, nullptr);
        // The stored name is compared exactly, case included.
        EXPECT_EQ(entry->name, c.stored);
    }
}

TEST(SkinArchive, EveryLayoutParsesWithTheMarkupReader) {
    for (const wchar_t* file : SkinTest::kLayoutFiles) {
        SCOPED_TRACE(Narrow(file));
        std::wstring error;
        const auto layout = Layout::Load(file, &error);
        ASSERT_TRUE(layout.has_value()) << Narrow(error);
        // Each root must be a Window with more than three elements below and including it.
        EXPECT_EQ(layout->Root().className, L"Window");
        EXPECT_GT(layout->Elements().size(), 3u);
    }
}

// Attributes whose value is an image description, in the classes the skins use.
constexpr const wchar_t* kImageAttributes[] = {
    L"bkimage",       L"normalimage", L"hotimage",      L"pushedimage",      L"focusedimage",
    L"disabledimage", L"foreimage",   L"hotforeimage",  L"selectedimage",    L"selectedhotimage",
    L"fivestatusimage",
};

// Where a picture reference came from, used only to build the trace message.
struct NamedPicture {
    std::wstring layout;
    std::wstring attribute;
    std::wstring file;
};

// Every skin file a layout makes a control draw, sequence pictures included.
std::vector<NamedPicture> PicturesNamedBy(const std::wstring& file, const Layout& layout) {
    std::vector<NamedPicture> pictures;
    for (const LayoutElement& element : layout.Elements()) {
        for (const wchar_t* attribute : kImageAttributes) {
            const std::wstring value = element.AttributeOr(attribute);
            if (value.empty()) continue;
            const SkinUI::ImageDescription description = SkinUI::ParseImageDescription(value);
            // Only references with no resource type that are not marked fromResource are treated
            // as skin files and looked up in the archive.
            if (description.resourceType.empty() && !description.fromResource) {
                pictures.push_back({file, attribute, description.name});
            }
        }
        const std::wstring pattern = element.AttributeOr(L"sequencebkimage");
        const int32_t count = SkinUI::ParseInteger(element.AttributeOr(L"sequencecount"));
        // At least one frame is produced, so a pattern with a missing or zero count still yields
        // frame 0.
        for (int32_t frame = 0; !pattern.empty() && frame < std::max(count, 1); ++frame) {
            wchar_t name[260] = {};
            // The pattern is used as a format string with the frame index. With "%.3d", frame 7
            // becomes "...\\007.png", and a count of 30 gives 000 to 029.
            std::swprintf(name, 260, pattern.c_str(), frame);
            pictures.push_back({file, L"sequencebkimage", name});
        }
    }
    return pictures;
}

TEST(SkinArchive, EveryPictureALayoutNamesIsPresentAndDecodes) {
    std::set<std::wstring> checked;
    for (const wchar_t* file : SkinTest::kLayoutFiles) {
        const auto layout = Layout::Load(file);
        ASSERT_TRUE(layout.has_value());
        for (const NamedPicture& picture : PicturesNamedBy(file, *layout)) {
            SCOPED_TRACE(Narrow(picture.layout + L" " + picture.attribute + L" " + picture.file));
            ASSERT_FALSE(picture.file.empty());
            // Layouts name the 1x picture; the framework picks the set.
            EXPECT_EQ(picture.file.find(L'@'), std::wstring::npos);
            const auto* entry = ShippedSkin().Find(picture.file);
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(SkinUI::DecodedImage::Decode(entry->data.data(), entry->data.size()));
            // Counted by stored name, so a picture that several controls or layouts share counts
            // once.
            checked.insert(entry->name);
        }
    }
    // Four page backgrounds, 30 animation pictures, and the controls' state pictures.
    EXPECT_GE(checked.size(), 60u);
}

TEST(SkinArchive, WindowBackgroundsMatchTheirWindowSize) {
    // A background of another size would be stretched and blurred.
    const wchar_t* mainPages[] = {L"res/mainWnd/bg2.png", L"res/mainWnd/bg3.png", L"res/mainWnd/bg4.png"};
    for (const wchar_t* file : SkinTest::kLayoutFiles) {
        SCOPED_TRACE(Narrow(file));
        const auto layout = Layout::Load(file);
        ASSERT_TRUE(layout.has_value());
        const SkinUI::IntPair size = SkinUI::ParsePair(layout->Root().AttributeOr(L"size"));
        ASSERT_FALSE(layout->Root().children.empty());
        const LayoutElement* page = nullptr;
        for (const int child : layout->Root().children) {
            const LayoutElement& element = layout->Elements()[static_cast<size_t>(child)];
            // The last root child with a background is kept; in the main layout that is winCtn.
            if (element.Attribute(L"bkimage")) page = &element;
        }
        ASSERT_NE(page, nullptr);
        std::vector<std::wstring> backgrounds = {
            SkinUI::ParseImageDescription(page->AttributeOr(L"bkimage")).name};
        if (std::wstring(file) == L"mainWnd.xml") {
            backgrounds.insert(backgrounds.end(), std::begin(mainPages), std::end(mainPages));
        }
        for (const std::wstring& background : backgrounds) {
            SCOPED_TRACE(Narrow(background));
            const auto* entry = ShippedSkin().Find(background);
            ASSERT_NE(entry, nullptr);
            const auto image = SkinUI::DecodedImage::Decode(entry->data.data(), entry->data.size());
            ASSERT_TRUE(image);
            // Exact pixel match with the root's size, e.g. 600 by 400 for the main window.
            EXPECT_EQ(image.Width(), size.cx);
            EXPECT_EQ(image.Height(), size.cy);
        }
    }
}

// For each 1x PNG (no '@'), every set in kPictureSets must have its file under
// PictureSetFileName's name, sized by ToSetPixels from the 1x width and height.
TEST(SkinArchive, EveryPictureComesInThreeSetsScaledFromItsOneTimesSize) {
    size_t pictures = 0;
    for (const auto& entry : ShippedSkin().Entries()) {
        const std::wstring& name = entry.name;
        if (!name.ends_with(L".png") || name.find(L'@') != std::wstring::npos) continue;
        ++pictures;
        SCOPED_TRACE(Narrow(name));
        const auto base = SkinUI::DecodedImage::Decode(entry.data.data(), entry.data.size());
        ASSERT_TRUE(base);
        for (const SkinUI::PictureSet& set : SkinUI::kPictureSets) {
            const std::wstring setName = SkinUI::PictureSetFileName(name, set.percent);
            SCOPED_TRACE(Narrow(setName));
            const auto* setEntry = ShippedSkin().Find(setName);
            ASSERT_NE(setEntry, nullptr);
            const auto image = SkinUI::DecodedImage::Decode(setEntry->data.data(), setEntry->data.size());
            ASSERT_TRUE(image);
            EXPECT_EQ(image.Width(), SkinUI::ToSetPixels(base.Width(), set.percent));
            EXPECT_EQ(image.Height(), SkinUI::ToSetPixels(base.Height(), set.percent));
        }
    }
    // At least 60 1x pictures must have been checked.
    EXPECT_GE(pictures, 60u);
}

}  // namespace
