#pragma once
// The receipt-collection switch of the driver environment.
namespace ulvo::Rq740Main {

// False while the option bCollScon is off; otherwise true when at least one
// scale network collects receipts (its Transaction flag). Errors reach the caller.
bool GetTransColl();

}
