#pragma once
// The main window of the filter, reduced for now to what a run needs: the
// host's image, a choice of the three modes, Apply and Cancel. Apply runs
// the chosen mode on the image through the calculation thread and writes
// the result back into the host's image; then the result word becomes 0 and
// the window closes. The values of each mode are kept as the hooks set them
// and handed back as they were.
//
// Closing the window ends the application's event loop, which the filter
// entry point runs while the window is open.
//
// The constructor starts GPU computing (initOpenCL), so that Apply takes
// the modes' OpenCL routes when a device is ready; the destructor releases
// the device context.

#include "RPC/HostInterface.h"
#include "RPC/product/HostParams.h"

#include "pixel/PixelPlane.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class PluginUI : public QWidget {
    Q_OBJECT

public:
    // Loads the host's whole image with transparency. When that fails: the
    // critical box "Error loading image data from host application", then
    // the C string "getFromHost" is thrown.
    PluginUI(QWidget* parent, Zelvo::PI::FilterRecord* record, std::int16_t* result);
    ~PluginUI() override;

    // Switch to the mode and take its values (mode 1: s, sigma_blur, pr1, pr2,
    // pr_down, detail_coarse and detail_fine of the block).
    void setVexlorFLHostParams(Zelvo::HostParams* block);
    void setFastVexlorHostParams(Zelvo::Document::Filters::FastVxlParams* fastOptions);
    void setShadowHostParams(Zelvo::Document::Filters::ShadowOptions* shadowOptions);

    // The mode's current values (mode 1: the seven fields above, nothing else).
    void getVexlorFLHostParams(Zelvo::HostParams* block) const;
    void getFastVexlorHostParams(Zelvo::Document::Filters::FastVxlParams* fastOptions) const;
    void getShadowHostParams(Zelvo::Document::Filters::ShadowOptions* shadowOptions) const;

    // The mode shown (1, 2 or 3), also after the window has closed.
    int currentMode() const { return m_mode; }

    const Zelvo::DataStorage::PixelPlane& image() const { return m_image; }

    // Called once the window is shown, from the event loop: lets a test
    // press Apply or Cancel. An empty function removes it.
    using TestHook = std::function<void(PluginUI&)>;
    static void setTestHook(TestHook hook);

public slots:
    void apply();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setMode(int mode);
    void showCritical(const QString& text) const;

    Zelvo::PI::FilterRecord* m_record = nullptr;
    std::int16_t* m_result = nullptr;
    Zelvo::DataStorage::PixelPlane m_image;
    QString m_title;
    int m_mode = 1;
    Zelvo::Document::Filters::LaplaceParams m_laplace;
    Zelvo::Document::Filters::FastVxlParams m_fast;
    Zelvo::Document::Filters::ShadowOptions m_shadow;
    QComboBox* m_modeBox = nullptr;
    QLabel* m_imageLabel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_hookCalled = false;
};

namespace Zelvo {

// "<maker> <product> v.<version>": the title of a run's windows and boxes.
QString runWindowTitle();

} // namespace Zelvo
