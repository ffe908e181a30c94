#include "OnBoardingDialogFactory.h"

#include <localData/InMemoryEventLog.h>

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class PassThroughOnBoardingDialog final : public QDialog
{
public:
    PassThroughOnBoardingDialog()
    {
        setObjectName(u"onBoardingDialog"_s);
    }

protected:
    void showEvent(QShowEvent *) override
    {
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

} // namespace

OnBoardingState::OnBoardingState(QObject *parent)
    : QObject(parent)
    , m_eventLog(new InMemoryEventLog(this))
{
}

OnBoardingState::~OnBoardingState() = default;

OnBoardingDialogFactory::Result OnBoardingDialogFactory::build(Setup setup)
{
    Q_UNUSED(setup)
    return { new PassThroughOnBoardingDialog, new OnBoardingState };
}
