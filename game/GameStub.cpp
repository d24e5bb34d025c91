// Keeps the game library valid before its first subsystem lands.
