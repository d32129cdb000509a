// A library that its program needs and that is never put beside it.
extern "C" __declspec(dllexport) int absentLibraryAnswer() {
    return 42;
}
