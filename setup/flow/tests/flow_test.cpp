#include <QTest>
class FlowTest : public QObject { Q_OBJECT private slots: void nothing() {} };
QTEST_MAIN(FlowTest)
#include "flow_test.moc"
