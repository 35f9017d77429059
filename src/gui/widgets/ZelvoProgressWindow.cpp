#include "gui/widgets/ZelvoProgressWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ZelvoProgressWindow::ZelvoProgressWindow(const QString& text, const QString& title, int minimum, int maximum,
                                         QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("ZelvoProgressWindow"));
    setModal(true);
    setWindowTitle(title);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 7, 7, 7);
    row->setSpacing(12);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addLayout(column, 1);

    m_status = new QLabel(text, this);
    m_status->setObjectName(QStringLiteral("statusText"));
    m_status->setAlignment(Qt::AlignCenter);
    column->addWidget(m_status);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setTextVisible(false);
    m_bar->setRange(minimum, maximum);
    m_bar->setValue(0);
    column->addWidget(m_bar);

    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumWidth(350);
    adjustSize();
}

ZelvoProgressWindow::~ZelvoProgressWindow() = default;

int ZelvoProgressWindow::value() const {
    return m_bar->value();
}

QString ZelvoProgressWindow::text() const {
    return m_status->text();
}

void ZelvoProgressWindow::setValue(int value) {
    m_bar->setValue(value);
}
