#pragma once
// Placeholder so the platform library exists before its first classes land.
