#pragma once
// Placeholder: replaced by the screen registration of the application.
