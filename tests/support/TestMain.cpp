// Shared test support lives here; tests link it with gtest_main.
