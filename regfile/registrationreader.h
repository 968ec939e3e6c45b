#pragma once
class QIODevice;
class TFrOLMA;

// Reads a registration from `in` into the form, setting each control as soon as its line is
// read and through the same setters a user's change goes through, so the fee handlers
// recompute the total. Any bytes can be read: lines that do not match leave their check
// boxes unchecked and the room option unchanged.
void readRegistration(QIODevice& in, TFrOLMA& form);
