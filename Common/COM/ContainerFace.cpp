/*
 * Checks at destruction that the sink's cookie map is empty.
 */
#include "Common/COM/ContainerFace.h"

ContainerFace::~ContainerFace() { REPORT_ASSERT(cookies.IsEmpty()); }
