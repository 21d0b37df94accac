#pragma once
class Interface;

// Connects every operation button of the main window to its handler.
void RegisterOperations(Interface& window);
