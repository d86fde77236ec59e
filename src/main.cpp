#include "platform/app/app.h"

int main(int argc, char** argv) { return kel::RunApp(argc, argv); }
