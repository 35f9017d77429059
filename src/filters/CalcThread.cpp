#include "filters/CalcThread.h"

#include "filters/WorkingStates.h"
#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/fastLaplace/FastLaplacePyramid.h"
#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/shadowVexlor/ShadowImage.h"

#include <QtGlobal>

#include <exception>
#include <system_error>
#include <new>

namespace Zelvo {
namespace Document {
namespace Filters {

CalcThread::CalcThread(QObject* parent) : QThread(parent) {}

CalcThread::~CalcThread() {
    qWarning("~CalcThread() exec\n");
}

void CalcThread::setVexlorFL(DataStorage::PixelPlane& source, LaplaceParams* params) {
    m_mode = 1;
    m_source = &source;
    m_laplaceParams = params;
    m_succeeded = false;
}

void CalcThread::setFastVexlor(DataStorage::PixelPlane& source, FastVxlParams* params) {
    m_mode = 2;
    m_source = &source;
    m_fastParams = params;
    m_succeeded = false;
}

void CalcThread::setShadow(DataStorage::PixelPlane& source, ShadowOptions* params) {
    m_mode = 3;
    m_source = &source;
    m_shadowParams = params;
    m_succeeded = false;
}

void CalcThread::setCancel() {
    m_progress.cancel();
}

void CalcThread::run() {
    m_errorText.clear();
    m_succeeded = false;
    // A core that meets data it cannot handle throws; the run then fails with
    // the reason instead of taking the process down from a thread body.
    // Anything else thrown (a text, a value) fails it the same way.
    try {
        m_succeeded = runMode();
    } catch (const std::bad_alloc&) {
        // The host names the reason to the user: what ran out, not the
        // exception's type.
        m_succeeded = false;
        m_errorText = QStringLiteral("not enough memory for the calculation");
        qWarning("CalcThread: not enough memory for the calculation\n");
    } catch (const std::system_error& e) {
        // A pool thread the system would not start: under an address-space
        // limit its stack finds no room.
        m_succeeded = false;
        if (e.code() == std::errc::resource_unavailable_try_again || e.code() == std::errc::not_enough_memory)
            m_errorText = QStringLiteral("not enough memory for the calculation (a thread could not be started)");
        else
            m_errorText = QString::fromUtf8(e.what());
        qWarning("CalcThread: %s\n", qPrintable(m_errorText));
    } catch (const std::exception& e) {
        m_succeeded = false;
        m_errorText = QString::fromUtf8(e.what());
        qWarning("CalcThread: %s\n", e.what());
    } catch (const char* text) {
        m_succeeded = false;
        m_errorText = QString::fromUtf8(text ? text : "");
        qWarning("CalcThread: %s\n", text ? text : "");
    } catch (...) {
        m_succeeded = false;
        m_errorText = QStringLiteral("Unknown error");
        qWarning("CalcThread: unknown error\n");
    }
}

bool CalcThread::runMode() {
    const bool known = (m_mode == 1 && m_laplaceParams) || (m_mode == 2 && m_fastParams) ||
                       (m_mode == 3 && m_shadowParams);
    if (!known || !m_source) {
        m_errorText = QStringLiteral("Unknown filter mode");
        return false;
    }
    // Modes 1 and 2 read a colour channel (mode 1: of a tile) for the last
    // time before they rewrite it (mode 1's luminance and its enhancement,
    // mode 2's working copy of the channel, are planes of their own by
    // then): they work on the plane in place, so that the result takes the
    // place of what it replaces instead of adding a second image. A run that
    // is cancelled or fails writes nothing back to the host.
    const Detail::RectT<int> rect = m_source->rect();
    if (m_mode == 1)
        return FastLaplaceCore(*m_source, *m_laplaceParams, *m_source, &m_progress, &m_errorText);
    if (m_mode == 2) {
        FastVxlState state;
        return FastVxlCore(rect, *m_source, *m_fastParams, *m_source, state, &m_progress, false);
    }
    // The source shares the plane's channels; the tone core writes the plane
    // through its own channel objects (copied on write), so the source keeps
    // the unprocessed image throughout the run.
    const DataStorage::PixelPlane source(*m_source);
    ShadowState state;
    return ShadowImage(rect, source, *m_shadowParams, *m_source, state, &m_progress, &m_errorText, false);
}

void releaseKeptModeBuffers() {
    releaseKeptLaplaceBuffers();
    releaseKeptPrepressBuffers();
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
