// Cannot start: the library it imports is not where Windows looks for it.
extern "C" __declspec(dllimport) int absentLibraryAnswer();

int main() {
    return absentLibraryAnswer() == 42 ? 0 : 1;
}
