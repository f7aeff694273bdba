#include <QTest>
class TestPropertiesSheet : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(TestPropertiesSheet)
#include "tst_propertiessheet.moc"
