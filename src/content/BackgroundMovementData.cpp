/*
 * Picks the pan's two ends by asking for the screen shape on each call.
 */
#include "content/BackgroundMovementData.h"

#include "localization/ResolutionDefiner.h"

float BackgroundMovementData::Start() const { return StartFor(ResolutionDefiner::WideScreen()); }

float BackgroundMovementData::Finish() const { return FinishFor(ResolutionDefiner::WideScreen()); }
