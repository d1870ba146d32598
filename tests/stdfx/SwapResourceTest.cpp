// "std.fx.swapresource": exchanging the ids of two resources, found when the effect is
// initialised from the value string and renamed each frame from the evaluated channels.
#include "tests/stdfx/StdFxTestSupport.h"

namespace StdFxTest {
namespace {

class SwapResourceTest : public StdFxFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StdFxFixture::SetUp());
        m_Red = AddImage(1, "red.tga", FlatPicture(8, 8, kRed));
        m_Green = AddImage(2, "green.tga", FlatPicture(8, 8, kGreen));
        m_Layer.reset(new CLayer(0, 100));
        m_Swap = NewEffect("std.fx.swapresource");
        m_Swap->SetEndTime(5);
        m_Layer->AddEffect(m_Swap);
    }

    // Gives channel `channel` of "swap" a stepped change to `to` at the time.
    void StepSwapChannel(int channel, float from, float to, float time)
    {
        m_Envelopes.push_back(MakeEnvelope({{0, from}, {time, to}}, kStepped));
        m_Swap->GetProperty("swap")->SetChannelEnvelope(channel, m_Envelopes.back().get());
    }

    // "swap" from "a,b" to "b,a" one second into the effect.
    void SwapAtOneSecond(int a, int b)
    {
        m_Swap->SetProperty("swap", (std::to_string(a) + "," + std::to_string(b)).c_str());
        StepSwapChannel(0, float(a), float(b), 1);
        StepSwapChannel(1, float(b), float(a), 1);
    }

    void ExpectIds(int red, int green)
    {
        EXPECT_EQ(m_Red->GetId(), red);
        EXPECT_EQ(m_Green->GetId(), green);
    }

    CResource* m_Red = nullptr;
    CResource* m_Green = nullptr;
    CEffect* m_Swap = nullptr;
    Ref<CLayer> m_Layer;
    std::vector<Ref<CEnvelope>> m_Envelopes;
};

TEST_F(SwapResourceTest, ASteppedKeyExchangesTheIdsAndTheyStayExchanged)
{
    SwapAtOneSecond(1, 2);
    m_Layer->Initialize();

    m_Layer->Render(0.5f, 0);
    ExpectIds(1, 2);
    m_Layer->Render(1.5f, 0);
    ExpectIds(2, 1);
    EXPECT_EQ(m_Player->GetResource(1), m_Green);
    EXPECT_EQ(m_Player->GetResource(2), m_Red);
    m_Layer->Render(7.0f, 0);  // after the effect's window
    ExpectIds(2, 1);
}

TEST_F(SwapResourceTest, AnImageOfTheSwappedIdShowsTheOtherResource)
{
    SwapAtOneSecond(1, 2);
    CEffect* image = NewEffect("std.fx.image");
    image->SetEndTime(100);
    image->SetProperty("imageresource", "1");
    m_Layer->AddEffect(image);
    m_Layer->Initialize();

    m_Layer->Render(0.5f, 0);
    EXPECT_TRUE(NearRgb(Pixel(320, 240), kRed, 0));
    m_Layer->Render(1.5f, 0);
    EXPECT_TRUE(NearRgb(Pixel(320, 240), kGreen, 0));
}

TEST_F(SwapResourceTest, AConstantSwapLeavesTheIdsAsTheyAre)
{
    m_Swap->SetProperty("swap", "1,2");
    m_Layer->Initialize();
    for (float time : {0.0f, 1.0f, 4.9f})
        m_Layer->Render(time, 0);
    ExpectIds(1, 2);
}

TEST_F(SwapResourceTest, IdsThatDoNotBothNameResourcesChangeNothing)
{
    for (auto [a, b] : {std::pair{1, 7}, {7, 2}, {8, 9}}) {
        SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
        m_Layer.reset(new CLayer(0, 100));
        m_Swap = NewEffect("std.fx.swapresource");
        m_Swap->SetEndTime(5);
        m_Layer->AddEffect(m_Swap);
        SwapAtOneSecond(a, b);
        m_Layer->Initialize();
        m_Layer->Render(2, 0);
        ExpectIds(1, 2);
    }
}

// The resources are found from the value string at Initialize, before any envelope is
// evaluated: with envelopes that say 2,1 from the start, the value string 1,2 still decides
// which resource is first.
TEST_F(SwapResourceTest, InitializeFindsTheResourcesOfTheValueString)
{
    m_Swap->SetProperty("swap", "1,2");
    m_Envelopes.push_back(MakeEnvelope({{0, 2}}, kStepped));
    m_Envelopes.push_back(MakeEnvelope({{0, 1}}, kStepped));
    m_Swap->GetProperty("swap")->SetChannelEnvelope(0, m_Envelopes[0].get());
    m_Swap->GetProperty("swap")->SetChannelEnvelope(1, m_Envelopes[1].get());
    m_Layer->Initialize();
    m_Layer->Render(0.1f, 0);
    ExpectIds(2, 1);
}

TEST_F(SwapResourceTest, WithoutInitializeNothingIsSwapped)
{
    SwapAtOneSecond(1, 2);
    m_Layer->Render(2, 0);
    ExpectIds(1, 2);
}

// The first resource takes channel 0 and the second channel 1 on every frame; they need not
// exchange: any ids may be given.
TEST_F(SwapResourceTest, EachFrameGivesTheEvaluatedIds)
{
    m_Swap->SetProperty("swap", "1,2");
    m_Layer->Initialize();
    m_Swap->SetProperty("swap", "5,6");
    m_Layer->Render(0.5f, 0);
    ExpectIds(5, 6);
    EXPECT_EQ(m_Player->GetResource(1), nullptr);
}

TEST_F(SwapResourceTest, TheSwapDrawsNothing)
{
    ClearTarget(0x123456);
    m_Swap->SetProperty("swap", "1,2");
    m_Layer->Initialize();
    m_Layer->Render(0.5f, 0);
    for (D3DCOLOR pixel : Target())
        ASSERT_TRUE(NearRgb(pixel, 0x123456, 0));
}

} // namespace
} // namespace StdFxTest
