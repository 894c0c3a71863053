#pragma once
// Placeholder so the base UI library exists before its first classes land.
