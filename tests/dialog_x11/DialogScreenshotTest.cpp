// A dialog with a control of every kind, shown on a virtual X server and photographed from X
// (XGetImage of its window), as a person would see it.
//
// The picture is written as dialog.png beside this test program and compared with
// tests/dialog_x11/reference/dialog.png: at most 1% of the pixels may have a channel that
// differs by more than 24 (the fonts come from fontconfig and Mesa rasterises the drawing, so
// another machine may differ a little at glyph edges). Updating the reference: look at
// dialog.png first, then run this test with ORV_UPDATE_REFERENCE=1; it writes the reference
// instead of comparing. Probes check colours that follow from the controls' state, so that a
// wrong picture cannot become the reference unnoticed.
#include "tests/dialog/DialogTestSupport.h"
#include "tests/dialog_x11/XScreen.h"
#include "tests/dialog_x11/XvfbEnvironment.h"
#include "tests/support/PngImage.h"

#include "platform/win32/WindowSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

namespace fs = std::filesystem;

using OrvaneTest::RgbaImage;

// Frames before the picture is taken: the window is mapped and drawn several times over.
const int kPictureFrame = 12;
const int kTolerance = 24;

fs::path ReferenceFile()
{
    return fs::path(__FILE__).parent_path() / "reference" / "dialog.png";
}

fs::path OutputFile()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return (error ? fs::current_path() : program.parent_path()) / "dialog.png";
}

bool UpdatingReference()
{
    const char* value = std::getenv("ORV_UPDATE_REFERENCE");
    return value && std::strcmp(value, "1") == 0;
}

struct Probe {
    const char* what;
    RECT units; // where, in dialog units
    float fx, fy; // at this fraction of the rectangle
    int dx, dy;   // plus pixels
    std::uint8_t red, green, blue;
    int tolerance;
};

class DialogScreenshotTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (OrvaneTest::XvfbDisplay().empty())
            GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(OrvHasDisplay());
        m_Screen = std::make_unique<OrvaneTest::CXScreen>(OrvaneTest::XvfbDisplay());
        ASSERT_TRUE(m_Screen->IsOpen());
    }

    void TearDown() override
    {
        OrvSetDialogFrameHook(nullptr, nullptr);
    }

    static void OnFrame(HWND dialog, int frame, void* context)
    {
        auto* test = static_cast<DialogScreenshotTest*>(context);
        if (frame == 1)
            test->m_Screen->MovePointer(799, 599); // away from the dialog: nothing shows hovered
        if (frame < kPictureFrame)
            return;
        test->m_Taken = test->m_Screen->Photograph(OrvWindowSdlHandle(dialog), test->m_Image);
        for (Probe& probe : test->m_Probes)
            MapDialogRect(dialog, &probe.units);
        EndDialog(dialog, IDOK);
    }

    std::unique_ptr<OrvaneTest::CXScreen> m_Screen;
    RgbaImage m_Image;
    bool m_Taken = false;
    std::vector<Probe> m_Probes;
};

TEST_F(DialogScreenshotTest, EveryControlKindLooksAsTheReferencePicture)
{
    // Colours that follow from the controls' state: the dialog's face, white fields, the blue
    // frame of the default button and of the selected list item, the check mark, the
    // selected radio button's dot, black text of the label.
    m_Probes = {
        {"dialog face", RECT{0, 0, 220, 150}, 0.98f, 0.5f, 0, 0, 240, 240, 240, 2},
        {"edit field", RECT{62, 5, 213, 19}, 0.9f, 0.5f, 0, 0, 255, 255, 255, 2},
        {"list background", RECT{7, 24, 90, 84}, 0.5f, 0.95f, 0, 0, 255, 255, 255, 2},
        {"default button frame", RECT{53, 130, 103, 144}, 0.0f, 0.5f, 0, 0, 0, 120, 215, 40},
        {"other button face", RECT{108, 130, 158, 144}, 0.1f, 0.5f, 0, 0, 225, 225, 225, 6},
        {"check mark", RECT{100, 60, 213, 70}, 0.0f, 0.5f, 6, 1, 51, 51, 51, 80},
        {"radio dot", RECT{14, 110, 110, 120}, 0.0f, 0.5f, 6, 0, 51, 51, 51, 60},
    };
    OrvaneTest::CScriptedDialog dialog;
    OrvaneTest::BuildEveryControl(dialog, "Demo setup");
    dialog.m_Script = [](HWND handle, UINT message, WPARAM, LPARAM) {
        if (message == WM_INITDIALOG)
            OrvaneTest::FillEveryControl(handle);
    };
    OrvSetDialogFrameHook(&DialogScreenshotTest::OnFrame, this);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(m_Taken) << "no X picture of the dialog";

    const fs::path output = OutputFile();
    ASSERT_TRUE(OrvaneTest::WritePng(output, m_Image)) << output;
    std::cout << "dialog written to " << output.string() << "\n";

    for (const Probe& probe : m_Probes) {
        int x = probe.units.left + int(probe.fx * float(probe.units.right - probe.units.left)) + probe.dx;
        int y = probe.units.top + int(probe.fy * float(probe.units.bottom - probe.units.top)) + probe.dy;
        x = std::min(std::max(x, 0), m_Image.width - 1);
        y = std::min(std::max(y, 0), m_Image.height - 1);
        const std::uint8_t* pixel = m_Image.At(x, y);
        int difference = std::max({std::abs(pixel[0] - probe.red), std::abs(pixel[1] - probe.green),
                                   std::abs(pixel[2] - probe.blue)});
        EXPECT_LE(difference, probe.tolerance)
            << probe.what << " at " << x << ", " << y << ": " << int(pixel[0]) << ", " << int(pixel[1]) << ", "
            << int(pixel[2]);
    }

    const fs::path reference = ReferenceFile();
    if (UpdatingReference()) {
        fs::create_directories(reference.parent_path());
        ASSERT_TRUE(OrvaneTest::WritePng(reference, m_Image)) << reference;
        std::cout << "reference written to " << reference.string() << "\n";
        return;
    }
    RgbaImage expected;
    ASSERT_TRUE(OrvaneTest::ReadPng(reference, expected))
        << "no reference picture " << reference << " (look at dialog.png, then run with ORV_UPDATE_REFERENCE=1)";
    const long allowed = long(m_Image.width) * m_Image.height / 100;
    const OrvaneTest::ImageDifference difference = OrvaneTest::CompareImages(m_Image, expected, kTolerance);
    EXPECT_LE(difference.pixelsOver, allowed)
        << difference.pixelsOver << " pixels differ by more than " << kTolerance << " (largest " << difference.largest
        << ") from " << reference << "; see " << output;
}

} // namespace
