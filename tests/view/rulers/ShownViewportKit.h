#pragma once
// A 400 x 300 fast viewport in a shown GPU widget with a grey base image of
// a chosen size, for the grid and guide cases that read a viewport's
// mappings.

#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "view/opengl/GPUCaps.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/Decoration.h"
#include "view/viewport/FastViewport.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace RulersTest {

inline std::unique_ptr<Zelvo::DataStorage::DataPyramid> greyImage(int width, int height) {
    Zelvo::DataStorage::PixelPlane plane(Zelvo::DataStorage::ChannelSet(1u << 1), -1, QSize(width, height));
    return std::make_unique<Zelvo::DataStorage::DataPyramid>(plane);
}

class ShownViewport : public ::testing::Test {
protected:
    static constexpr int kWidth = 400, kHeight = 300;

    void SetUp() override {
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
        m_top.resize(kWidth + 20, kHeight + 20);
        m_gpu = new Zelvo::GPU::GPUWidget(&m_top);
        m_gpu->setGeometry(0, 0, kWidth, kHeight);
        m_viewport = std::make_unique<Zelvo::GPU::FastViewport>();
        m_viewport->SetViewportRect(Zelvo::IRect(0, 0, kWidth, kHeight));
        m_viewport->AttachGPUWidget(m_gpu);
        m_viewport->show();
        m_top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_top));
    }
    void TearDown() override {
        if (m_image)
            m_viewport->DisconnectDataSource(m_image.get());
        for (Zelvo::GPU::Decoration* d : std::vector<Zelvo::GPU::Decoration*>(m_viewport->Decorations()))
            m_viewport->DisconnectDecoration(d);
        if (m_gpu->HasContext() && m_gpu->MakeCurrent()) {
            m_viewport->OnCleanupGPU(false);
            m_gpu->DoneCurrent();
        }
        m_viewport.reset();
        delete m_gpu;
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
    }
    // Shows an image of the size centred at the zoom.
    void showImage(int width, int height, double zoom) {
        m_image = greyImage(width, height);
        m_viewport->ConnectDataSource(m_image.get(), Zelvo::DPoint(), 0, Zelvo::GPU::FastViewport::kAfter, nullptr,
                                      1.0f);
        view(Zelvo::DPoint(width / 2.0, height / 2.0), zoom);
    }
    void view(const Zelvo::DPoint& pivot, double zoom) {
        m_viewport->SetImagePivotScale(pivot, Zelvo::DPoint(zoom, zoom), false);
    }

    QWidget m_top;
    Zelvo::GPU::GPUWidget* m_gpu = nullptr;
    std::unique_ptr<Zelvo::GPU::FastViewport> m_viewport;
    std::unique_ptr<Zelvo::DataStorage::DataPyramid> m_image;
};

// The positions of the lines of a list of segment-end pairs that run across
// x (vertical lines: both ends with one x) or across y.
inline std::vector<double> verticalLines(const std::vector<Zelvo::DPoint>& ends) {
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        if (ends[i].x() == ends[i + 1].x() && ends[i].y() != ends[i + 1].y())
            out.push_back(ends[i].x());
    return out;
}
inline std::vector<double> horizontalLines(const std::vector<Zelvo::DPoint>& ends) {
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        if (ends[i].y() == ends[i + 1].y() && ends[i].x() != ends[i + 1].x())
            out.push_back(ends[i].y());
    return out;
}

} // namespace RulersTest
