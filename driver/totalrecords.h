#pragma once
// What the simulated scales answer to the total enquiries and do with the
// clearings, from the sales booked (see salesbook.h). Every answer is written
// to the enquiry's result file in the layout of the library's reader; a
// request code of all departments (900, VELDRA 898) asks for the common
// products, department 0, and the answer carries the code as asked.
//
// | record   | asks for                  | answers, one line per                     |
// |----------|---------------------------|-------------------------------------------|
// | 12       | departments               | department and product                    |
// | 13       | departments (VELDRA)      | department, product and promotion         |
// | 112      | departments (T422)        | department, product and customer          |
// | 88       | group 900 KL, 898 VELDRA  | the group's grand total, always           |
// | 80, 84   | groups, operators         | group or operator that sold               |
// | 82       | hours (KL)                | hour that sold                            |
// | 78       | departments               | department that sold; 900 is KL with key 1, VELDRA with key 0 |
// | K86, T86 | scales by host and slave  | scale of "Network.ctl", always            |
// | 96       | departments (VELDRA)      | department that sold                      |
// | 107      | departments, operation    | carcass; the clear operations close them  |
// | 09, 09R  | a scale, common products  | product the scale holds (KL: 09 its departments', 09R those of 900) |
// | 90       | department or group       | closes sales totals and machine totals    |
// | T87      | a T422 machine            | closes its machine totals                 |
// | 106      | T422 products of a department | closes their sales totals             |
#include "driver/jobreader.h"
#include "driver/simulatorstore.h"

#include <QStringList>

namespace vx::TotalRecords {

QStringList AnswerPlu(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerPromo(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerPluCustomer(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerGrand(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerGroup(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerOperator(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerHourly(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerDepartment(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerMachine(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerHand(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerCarcass(SimulatorStore &store, const ReceivedJob &job);
QStringList AnswerSearch(SimulatorStore &store, const ReceivedJob &job);
// An enquiry without a request line (a search for the T422 family): an empty answer.
QStringList AnswerNothing(SimulatorStore &store, const ReceivedJob &job);
QStringList ClearTotals(SimulatorStore &store, const ReceivedJob &job);
QStringList ClearMachine(SimulatorStore &store, const ReceivedJob &job);
QStringList ClearPluTotals(SimulatorStore &store, const ReceivedJob &job);

} // namespace vx::TotalRecords
