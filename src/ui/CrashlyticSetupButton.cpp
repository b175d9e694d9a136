/*
 * Throws out of the click handler and catches nothing here.
 */
#include "ui/CrashlyticSetupButton.h"

#include <stdexcept>

void CrashlyticSetupButton::OnButtonClicked() { throw std::runtime_error("test exception please ignore"); }
