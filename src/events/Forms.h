#pragma once

class FormRegistry;

// The windows of the tournaments and teams subsystem.
namespace events {

// Adds frmTourny and frmTeams to the program's windows.
void registerForms(FormRegistry& registry);

} // namespace events
