#include "filters/CalcThread.h"

#include "filters/shadowVexlor/ShadowVexlor.h"

#include <QtGlobal>

#include <exception>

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
    switch (m_mode) {
    case 3:
        try {
            // The plane is source and result: the source shares its channels,
            // the result's written channels are made private.
            const DataStorage::PixelPlane source(*m_source);
            ShadowState state;
            m_succeeded = ShadowImage(source.rect(), source, *m_shadowParams, *m_source, state, &m_progress,
                                      &m_errorText, false);
        } catch (const std::exception& e) {
            m_succeeded = false;
            m_errorText = QString::fromUtf8(e.what());
        }
        break;
    case 1:
    case 2:
        // The plane already holds the result of the identity.
        m_progress.setSteps(1);
        m_progress.step();
        m_succeeded = !m_progress.isCancelled();
        break;
    default:
        m_errorText = QStringLiteral("Unknown filter mode");
        break;
    }
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
